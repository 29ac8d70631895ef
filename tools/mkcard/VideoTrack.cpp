/*
 * Produces a recording's encoded video one access unit per NextFrame call. Each call paints every
 * camera into its quarter or half of one shared picture, then encodes the picture, reshapes the
 * bytes into the recorder's style and, with a password, enciphers the leading parameter-set
 * frames. When uniqueSeconds is shorter than the recording, the first uniqueFrames_ finished units
 * are cached in loop_ and replayed afterwards without encoding. plan_ is a reference, so the plan
 * must outlive the track.
 */
#include "VideoTrack.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "CameraScene.h"
#include "TestPattern.h"

namespace mkcard {

namespace {

int KeyInterval(const RecordingPlan& desc) {
    // Without an explicit interval, one key frame per second.
    return desc.keyInterval > 0 ? desc.keyInterval : desc.fps;
}

// A camera's bitrate for the picture: 1.2 Mbit/s at 704x576, in proportion to the area.
int CameraBitrate(const RecordingPlan& desc, int width, int height) {
    constexpr int64_t kReferenceKbps = 1200;
    constexpr int64_t kReferenceArea = 704 * 576;
    // An explicit bitrate wins. Otherwise, example: a 4-camera mosaic of 704x576 is 1408x1152,
    // four times the reference area, giving 4800 kbit/s; the result never drops below 64.
    if (desc.bitrateKbps > 0) {
        return desc.bitrateKbps;
    }
    return static_cast<int>(
        std::max<int64_t>(64, kReferenceKbps * width * height / kReferenceArea));
}

std::string SeiText(const RecordingPlan& desc) {
    return "camera " + std::to_string(desc.channel + 1) + " of " + std::to_string(desc.cameras);
}

}  // namespace

PictureRegion VideoTrack::CameraRegion(const RecordingPlan& desc, int camera) {
    // Cameras fill a 2-wide grid: camera 1 lies to the right of camera 0, and cameras 2 and 3 sit
    // in the second row.
    return PictureRegion{(camera % 2) * desc.width, (camera / 2) * desc.height, desc.width,
                         desc.height};
}

bool VideoTrack::IsEnciphered(const std::vector<uint8_t>& frame) {
    if (frame.size() <= 4) {
        return false;
    }
    // Assuming 4-byte start codes, byte 4 holds the first NAL type: 7 is a sequence parameter set.
    // For 9, an access unit delimiter, its two bytes plus the next start code put the following
    // NAL type at byte 10.
    const int first = frame[4] & 0x1f;
    return first == 7 || (first == 9 && frame.size() > 10 && (frame[10] & 0x1f) == 7);
}

VideoTrack::VideoTrack(const RecordingPlan& desc)
    : plan_(desc),
      picture_(desc.width * (desc.cameras == 1 ? 1 : 2), desc.height * (desc.cameras == 4 ? 2 : 1)),
      shaper_(InfoOf(desc.audio).videoStyle, SeiText(desc)) {
    if (desc.cameras != 1 && desc.cameras != 2 && desc.cameras != 4) {
        throw std::invalid_argument("a recording has 1, 2 or 4 cameras");
    }
    H264Settings settings;
    settings.width = picture_.width;
    settings.height = picture_.height;
    settings.fps = desc.fps;
    settings.keyInterval = KeyInterval(desc);
    settings.crf = desc.crf;
    if (desc.content == VideoContent::Camera) {
        settings.bitrateKbps = CameraBitrate(desc, picture_.width, picture_.height);
        settings.keyFrameWeight = desc.keyFrameWeight;
    }
    settings.accessUnitDelimiters = InfoOf(desc.audio).videoStyle == VideoStyle::DelimiterFirst;
    encoder_ = std::make_unique<H264Encoder>(settings);
    if (!desc.password.empty()) {
        cipher_.emplace(desc.password);
    }
    // The loop length must be a multiple of the key interval so that replaying loop_[0] restarts
    // on a key frame. Example: 60 s at 25 fps with interval 25 gives 1500 frames, which passes.
    if (desc.uniqueSeconds > 0 && desc.uniqueSeconds < desc.seconds) {
        uniqueFrames_ = static_cast<uint32_t>(desc.uniqueSeconds * desc.fps);
        if (uniqueFrames_ % static_cast<uint32_t>(settings.keyInterval) != 0) {
            throw std::invalid_argument("the repeated part must end before a key frame");
        }
    }
}

AccessUnit VideoTrack::NextFrame() {
    const uint32_t n = frame_++;
    if (uniqueFrames_ > 0 && n >= uniqueFrames_) {
        // Example: with 1500 unique frames, frame 1500 replays unit 0 and frame 3001 replays unit
        // 1.
        return loop_[n % uniqueFrames_];
    }
    for (int camera = 0; camera < plan_.cameras; ++camera) {
        if (plan_.content == VideoContent::Camera) {
            // Camera i of a composite recording shows channel plan_.channel + i.
            CameraScene::Paint(picture_, CameraRegion(plan_, camera), plan_.channel + camera, n);
        } else {
            TestPattern::Paint(picture_, CameraRegion(plan_, camera), plan_.channel + camera, n);
        }
    }
    AccessUnit unit = encoder_->Encode(picture_);
    // Enciphering comes after shaping, so the fixed 24-byte offset applies to the bytes actually
    // written.
    shaper_.Shape(unit);
    if (cipher_ && IsEnciphered(unit.bytes)) {
        // Trailing zero bytes are allowed behind a NAL unit; they make room for the cipher.
        if (unit.bytes.size() < kCipherOffset + kCipherSize) {
            unit.bytes.resize(kCipherOffset + kCipherSize, 0);
        }
        cipher_->Encrypt(unit.bytes.data() + kCipherOffset, kCipherSize);
    }
    if (uniqueFrames_ > 0) {
        // Cached units are already shaped and enciphered, so replayed frames need no further work.
        loop_.push_back(unit);
    }
    return unit;
}

}  // namespace mkcard
