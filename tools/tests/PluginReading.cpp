/*
 * Test helpers around the plug-in's reading exports: OpenRecording opens a recording and closes it
 * on destruction, ReadOne and ReadAll pull frames and convert each descriptor into a Frame owning
 * its bytes, and VideoTime, Expected and ExpectedInfo derive from a recording's manifest what the
 * plug-in should return, so tests compare the two.
 */
#include "PluginReading.h"

#include <cmath>
#include <cstring>

#include "common/Utils.h"
#include "mkcard/InfoChunkBuilder.h"

namespace cardtest {

Frame PluginReading::FromDescriptor(const FrameDescriptor& result) {
    Frame frame;
    frame.type = result.type;
    // The time is split across two 32-bit words: high 1 and low 5 give 4294967301.
    frame.time = (static_cast<uint64_t>(result.timeHigh) << 32) | result.timeLow;
    if (result.data != nullptr) {
        // The bytes are copied out of the descriptor; a null data pointer leaves the Frame empty.
        frame.data.assign(result.data, result.data + result.length);
    }
    return frame;
}

std::optional<Frame> PluginReading::ReadOne(AVFILE_HANDLE handle, uint32_t requestType,
                                            uint32_t requestWord0) {
    FrameDescriptor result{};
    FrameDescriptor request{};
    request.type = requestType;
    // The first request word travels in timeLow; any nonzero answer, end of file or error alike,
    // gives nullopt.
    request.timeLow = requestWord0;
    if (AVFILE_FEReadFrame(handle, &result, &request) != 0) {
        return std::nullopt;
    }
    return FromDescriptor(result);
}

std::vector<Frame> PluginReading::ReadAll(AVFILE_HANDLE handle, uint32_t requestType,
                                          uint32_t requestWord0, size_t limit) {
    std::vector<Frame> frames;
    while (frames.size() < limit) {
        auto frame = ReadOne(handle, requestType, requestWord0);
        if (!frame) {
            break;
        }
        frames.push_back(std::move(*frame));
    }
    return frames;
}

uint64_t PluginReading::VideoTime(const TestCard::Recording& recording, uint64_t i) {
    const uint64_t start = static_cast<uint64_t>(recording.manifest.startTime) * 1000000;
    const uint64_t stop = static_cast<uint64_t>(recording.manifest.stopTime) * 1000000;
    // Multiplying before dividing keeps integer precision: over 4000000 us and 100 frames, i = 50
    // gives 4000000 * 50 / 100 = 2000000.
    return start + (stop - start) * i / recording.manifest.videoFrames;
}

std::vector<Frame> PluginReading::Expected(const TestCard::Recording& recording, int audio) {
    std::vector<Frame> frames;
    uint64_t videoIndex = 0;
    // Information frames take the time of the last video frame before them, or the start time if
    // none came yet.
    uint64_t lastVideo = static_cast<uint64_t>(recording.manifest.startTime) * 1000000;
    for (const mkcard::ChunkRecord& chunk : recording.manifest.chunks) {
        const std::string id(chunk.id.data(), 4);
        Frame frame;
        if (id == "00dc") {
            frame.type = chunk.key ? AVFILE_FRAME_KEY : AVFILE_FRAME_VIDEO;
            frame.time = lastVideo = VideoTime(recording, videoIndex++);
            frame.data = chunk.payload;
        } else if (id == "00tx") {
            frame.type = AVFILE_FRAME_INFO;
            frame.time = lastVideo;
            // Only the length is derived from the payload, so the expected contents stay zero.
            frame.data.resize(ExpectedInfo(chunk.payload).length);
        } else if (id[1] - '0' == audio + 1 && id.substr(2) == "wb") {
            frame.type = AVFILE_FRAME_AUDIO;
            frame.data = chunk.payload;
        } else {
            continue;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

namespace {

// ddmm.mmmm or dddmm.mmmm as decimal degrees.
double Degrees(const std::string& text) {
    const double value = std::atof(text.c_str());
    const double whole = std::floor(value);
    const int integer = static_cast<int>(whole);
    // Whole degrees by integer division, as the recorders' readers compute them.
    const int degrees = integer / 100;
    // 3330.0000 gives integer 3330, degrees 33 and 30 / 60 + 0 / 60, so 33.5.
    return degrees + (integer % 100) / 60.0 + (value - whole) / 60.0;
}

}  // namespace

PluginReading::Info PluginReading::ExpectedInfo(const std::vector<uint8_t>& payload) {
    Info info;
    const size_t textEnd = std::min<size_t>(payload.size(), mkcard::InfoChunkBuilder::kTextSize);
    // strnlen stops at the first zero byte within the text area, so zero padding ends the
    // sentence.
    const std::string text(reinterpret_cast<const char*>(payload.data()),
                           strnlen(reinterpret_cast<const char*>(payload.data()), textEnd));
    const auto fields = tv::Split(text, ',');
    // Fields used: 2 status, 3 and 4 latitude and hemisphere, 5 and 6 longitude and hemisphere, 7
    // speed, 8 course; any hemisphere other than N or E counts as negative.
    if (text.rfind("$GPRMC", 0) == 0 && fields.size() >= 12 && fields[2].rfind('A', 0) == 0) {
        info.flags |= INFOFRAME_HAS_GPS;
        info.length += 44;
        info.latitude = Degrees(fields[3]) * (fields[4] == "N" ? 1 : -1);
        info.longitude = Degrees(fields[5]) * (fields[6] == "E" ? 1 : -1);
        info.speed = static_cast<uint16_t>(std::atof(fields[7].c_str()) * 1.851949 * 100);
        info.course = static_cast<uint16_t>(std::atoi(fields[8].c_str()));
    }
    // Longer payloads carry kSlotCount slots after the text, each giving x, y and z as 2-byte
    // values at slot offsets 10, 12 and 14.
    if (payload.size() > 416) {
        info.flags |= INFOFRAME_HAS_ACCEL;
        info.length += 240;
        for (size_t slot = 0; slot < mkcard::InfoChunkBuilder::kSlotCount; ++slot) {
            const uint8_t* at = payload.data() + mkcard::InfoChunkBuilder::kTextSize +
                                slot * mkcard::InfoChunkBuilder::kSlotSize;
            AccelSample sample{};
            std::memcpy(&sample.x, at + 10, 2);
            std::memcpy(&sample.y, at + 12, 2);
            std::memcpy(&sample.z, at + 14, 2);
            sample.scale = 1024;
            info.accel.push_back(sample);
        }
    }
    return info;
}

OpenRecording::OpenRecording(const std::string& path, int channel, const char* password,
                             int check) {
    FileRecord record{};
    // Copies at most size - 1 bytes into the zero-initialized record, so the path stays
    // zero-terminated.
    std::strncpy(record.path, path.c_str(), sizeof record.path - 1);
    PasswordEntry entry{};
    if (password != nullptr) {
        // At most 8 password bytes are copied; the entry is zero-initialized, so shorter passwords
        // are padded with zeros.
        std::memcpy(entry.password, password, std::min(std::strlen(password), size_t{8}));
    }
    result_ = AVFILE_FEOpenFile(&record, channel, password ? &entry : nullptr, password ? 1 : 0,
                                check, &handle_);
    // On failure handle_ is cleared so the destructor never closes a handle that was not opened.
    if (result_ != 0) {
        handle_ = nullptr;
    }
}

OpenRecording::~OpenRecording() {
    if (handle_ != nullptr) {
        AVFILE_FECloseFile(handle_);
    }
}

}  // namespace cardtest
