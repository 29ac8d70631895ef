/*
 * Opens one channel of a recording and decodes the picture on screen at a given offset. Decode
 * seeks to a key frame near the target, decodes forward until the next picture would start after
 * the target, and keeps when that picture starts in pictureMs_; Write saves the decoded picture as
 * JPEG or BMP. Decode needs a handle from a successful Open and returns false without one.
 */
#include "PictureAt.h"

#include <algorithm>

#include "FrameReader.h"
#include "avshow.h"
#include "common/YuvPictureFile.h"

namespace tarnctl {

namespace {

// Frames read at most from the key frame on; a recorder's key frames are seconds apart.
constexpr int kMaxFrames = 100000;

bool IsPicture(const FrameReader::Frame& frame) {
    return frame.length > 0 && frame.data != nullptr &&
           (frame.type == AVFILE_FRAME_KEY || frame.type == AVFILE_FRAME_VIDEO);
}

}  // namespace

int PictureAt::Open(const std::string& path, int channel, PasswordEntry* passwords, int32_t count) {
    return file_.Open(path, channel, passwords, count, 1);
}

bool PictureAt::Decode(int64_t ms) {
    RecordFileInfo info{};
    // An offset outside 0 to lengthMs, a missing handle or a failed info call gives false before
    // any seek.
    if (file_.Handle() == nullptr || AVFILE_FEGetFileInfo(file_.Handle(), &info) != 0 || ms < 0 ||
        ms > int64_t{info.lengthMs}) {
        return false;
    }
    const uint64_t start = info.startUs;
    // The target is in absolute microseconds: 2500 ms after a start of 1,000,000 gives 3,500,000.
    const uint64_t target = start + static_cast<uint64_t>(ms) * 1000;
    // The 64-bit time goes in as low and high 32-bit halves; when the seek fails, reading starts
    // again from the beginning.
    if (AVFILE_FESeekIFrame(file_.Handle(), static_cast<uint32_t>(target),
                            static_cast<uint32_t>(target >> 32)) != 0) {
        AVFILE_FESeekBegin(file_.Handle());
    }
    FrameReader reader = FrameReader::Playback(file_.Handle(), 0);
    bool decoded = false;
    // kMaxFrames bounds the read when the seek fell back to the beginning or no later picture
    // comes.
    for (int i = 0; i < kMaxFrames; ++i) {
        const auto frame = reader.Next();
        if (!frame) {
            break;
        }
        if (!IsPicture(*frame)) {
            continue;
        }
        // The picture on screen at target is the last one that started by then.
        if (decoded && frame->time > target) {
            break;
        }
        if (video_.Decode(frame->type == AVFILE_FRAME_KEY, frame->data, frame->length)) {
            decoded = true;
            // pictureMs_ counts from the recording's start, and a frame time before the start
            // gives 0.
            pictureMs_ = static_cast<int64_t>((frame->time - std::min(frame->time, start)) / 1000);
        }
    }
    return decoded;
}

bool PictureAt::Write(const std::string& path, bool jpeg) const {
    const tv::YuvView picture = video_.Picture();
    const tv::YuvPictureFile file(&AVSHOW_yv12_to_rgb24_c);
    return jpeg ? file.WriteJpeg(path, picture) : file.WriteBmp(path, picture);
}

}  // namespace tarnctl
