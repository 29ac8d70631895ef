#include "PictureAt.h"

#include <algorithm>
#include <cstring>

#include "common/Utils.h"

namespace tarnctl {

namespace {

// Frames read at most from the key frame on; a recorder's key frames are seconds apart.
constexpr int kMaxFrames = 100000;

uint64_t TimeOf(const FrameDescriptor& frame) {
    return (uint64_t{frame.timeHigh} << 32) | frame.timeLow;
}

bool IsPicture(const FrameDescriptor& frame) {
    return frame.length > 0 && frame.data != nullptr &&
           (frame.type == AVFILE_FRAME_KEY || frame.type == AVFILE_FRAME_VIDEO);
}

}  // namespace

PictureAt::PictureAt() {
    manager_.LoadAll(tv::ExeFolder());
}

PictureAt::~PictureAt() {
    // The file must go before the manager whose plug-in it came from.
    file_.reset();
}

int PictureAt::Open(const std::string& path, int channel, PasswordEntry* passwords, int32_t count) {
    FileRecord record{};
    if (path.size() >= AVFILE_KIND_BYTE) {
        return 1;
    }
    std::memcpy(record.path, path.data(), path.size());
    int32_t result = 1;
    file_ = manager_.OpenFile(nullptr, &record, channel, passwords, count, 1, &result);
    return file_ ? 0 : (result != 0 ? result : 1);
}

bool PictureAt::Decode(int64_t ms) {
    if (!file_ || ms < 0 || ms > file_->LengthMs()) {
        return false;
    }
    RecordFileInfo info{};
    file_->GetFileInfo(&info);
    const uint64_t start = info.startUs;
    const uint64_t target = start + static_cast<uint64_t>(ms) * 1000;
    if (file_->SeekKeyFrame(target) != 0) {
        file_->SeekBegin();
    }
    bool decoded = false;
    for (int i = 0; i < kMaxFrames; ++i) {
        FrameDescriptor first{};
        FrameDescriptor request{};
        if (file_->Read(&first, &request) != 0) {
            break;
        }
        if (!IsPicture(first)) {
            continue;
        }
        const uint64_t time = TimeOf(first);
        // The picture on screen at target is the last one that started by then.
        if (decoded && time > target) {
            break;
        }
        if (video_.Decode(static_cast<int>(first.type), first.data, static_cast<int>(first.length),
                          time) != 0) {
            decoded = true;
            pictureMs_ = static_cast<int64_t>((time - std::min(time, start)) / 1000);
        }
    }
    return decoded;
}

bool PictureAt::Write(const std::string& path, bool jpeg) {
    return jpeg ? video_.CaptureJPEG(path) : video_.CaptureBMP(path);
}

}  // namespace tarnctl
