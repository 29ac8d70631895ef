#include "VideoTrack.h"

#include <stdexcept>
#include <string>

#include "TestPattern.h"

namespace mkcard {

namespace {

int KeyInterval(const RecordingSpec& spec) {
    return spec.keyInterval > 0 ? spec.keyInterval : spec.fps;
}

std::string SeiText(const RecordingSpec& spec) {
    return "camera " + std::to_string(spec.channel + 1) + " of " + std::to_string(spec.cameras);
}

}  // namespace

PictureRegion VideoTrack::CameraRegion(const RecordingSpec& spec, int camera) {
    return PictureRegion{(camera % 2) * spec.width, (camera / 2) * spec.height, spec.width,
                         spec.height};
}

bool VideoTrack::IsEnciphered(const std::vector<uint8_t>& frame) {
    if (frame.size() <= 4) {
        return false;
    }
    const int first = frame[4] & 0x1f;
    return first == 7 || (first == 9 && frame.size() > 10 && (frame[10] & 0x1f) == 7);
}

VideoTrack::VideoTrack(const RecordingSpec& spec)
    : spec_(spec),
      picture_(spec.width * (spec.cameras == 1 ? 1 : 2), spec.height * (spec.cameras == 4 ? 2 : 1)),
      shaper_(InfoOf(spec.audio).videoStyle, SeiText(spec)) {
    if (spec.cameras != 1 && spec.cameras != 2 && spec.cameras != 4) {
        throw std::invalid_argument("a recording has 1, 2 or 4 cameras");
    }
    H264Settings settings;
    settings.width = picture_.width;
    settings.height = picture_.height;
    settings.fps = spec.fps;
    settings.keyInterval = KeyInterval(spec);
    settings.crf = spec.crf;
    settings.accessUnitDelimiters = InfoOf(spec.audio).videoStyle == VideoStyle::DelimiterFirst;
    encoder_ = std::make_unique<H264Encoder>(settings);
    if (!spec.password.empty()) {
        cipher_.emplace(spec.password);
    }
    if (spec.uniqueSeconds > 0 && spec.uniqueSeconds < spec.seconds) {
        uniqueFrames_ = static_cast<uint32_t>(spec.uniqueSeconds * spec.fps);
        if (uniqueFrames_ % static_cast<uint32_t>(settings.keyInterval) != 0) {
            throw std::invalid_argument("the repeated part must end before a key frame");
        }
    }
}

AccessUnit VideoTrack::NextFrame() {
    const uint32_t n = frame_++;
    if (uniqueFrames_ > 0 && n >= uniqueFrames_) {
        return loop_[n % uniqueFrames_];
    }
    for (int camera = 0; camera < spec_.cameras; ++camera) {
        TestPattern::Paint(picture_, CameraRegion(spec_, camera), spec_.channel + camera, n);
    }
    AccessUnit unit = encoder_->Encode(picture_);
    shaper_.Shape(unit);
    if (cipher_ && IsEnciphered(unit.bytes)) {
        // Trailing zero bytes are allowed behind a NAL unit; they make room for the cipher.
        if (unit.bytes.size() < kCipherOffset + kCipherSize) {
            unit.bytes.resize(kCipherOffset + kCipherSize, 0);
        }
        cipher_->Encrypt(unit.bytes.data() + kCipherOffset, kCipherSize);
    }
    if (uniqueFrames_ > 0) {
        loop_.push_back(unit);
    }
    return unit;
}

}  // namespace mkcard
