#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "AudioCodec.h"
#include "GpsRoute.h"
#include "InfoChunkBuilder.h"

namespace mkcard {

// Where the record information sits: in the main AVI header (early firmware), or in a LIST INFO
// behind the frames with the full 244-byte block or the older 187-byte one.
enum class RecordInfoVariant {
    InAviHeader,
    InfoList,
    InfoListShort,
};

// What the cameras show: the test pattern (cheap to encode and decode, every part legible) or a
// camera-like scene (detail, motion and noise at a camera's bitrate, large key frames).
enum class VideoContent {
    TestPattern,
    Camera,
};

// Everything that makes one recording file.
struct RecordingPlan {
    std::filesystem::path path;
    int64_t startTime = 0;  // seconds since 1970 on the recorder's clock
    int seconds = 4;
    int fps = 25;
    int width = 176;  // of one camera picture
    int height = 144;
    int cameras = 1;  // 1, or 2 side by side, or 4 in a 2 x 2 mosaic (composite recordings)
    int channel = 0;  // 0-based channel of the (first) camera
    bool composite = false;
    bool alarm = false;
    AudioCodec audio = AudioCodec::MuLaw;
    int audioChannels = 1;  // audio sub-channels 0 .. n-1, in chunks 01wb .. 0<n>wb
    InfoMode info = InfoMode::None;
    GpsRegion region = GpsRegion::NorthEast;
    int voidSeconds = 0;
    int voidEvery = 0;
    std::string password;  // empty: not protected
    RecordInfoVariant infoVariant = RecordInfoVariant::InAviHeader;
    bool cutOff = false;  // header says incomplete and the file has no index
    int keyInterval = 0;  // frames between key frames; 0 means one second
    int crf = 26;         // test pattern: constant quality
    VideoContent content = VideoContent::TestPattern;
    // Camera content: average bitrate in kbit/s (0: 1200 for 704x576, in proportion to the
    // picture's area), and how many times a key frame may spend what a predicted frame does
    // (0: the encoder's own ratio; larger makes the heavy key frames of some recorders).
    int bitrateKbps = 0;
    double keyFrameWeight = 0;
    int uniqueSeconds = 0;  // long recordings: encode this many seconds and repeat them
};

}  // namespace mkcard
