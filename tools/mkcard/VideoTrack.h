#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AccessUnitShaper.h"
#include "DesCipher.h"
#include "H264Encoder.h"
#include "RecordingPlan.h"
#include "YuvPicture.h"

namespace mkcard {

// The video of one recording, frame by frame: the cameras' test patterns (side by side or in a
// mosaic for composite recordings), encoded, laid out in the recorder's key-frame style and,
// for a protected recording, with the protected part of each leading parameter set enciphered.
class VideoTrack {
  public:
    // Bytes of a key frame that a recorder enciphers: 32 DES blocks from byte 24 on.
    static constexpr size_t kCipherOffset = 24;
    static constexpr size_t kCipherSize = 256;

    explicit VideoTrack(const RecordingPlan& desc);

    AccessUnit NextFrame();

    int Width() const { return picture_.width; }
    int Height() const { return picture_.height; }
    // The region of camera i in the picture.
    static PictureRegion CameraRegion(const RecordingPlan& desc, int camera);
    // Whether a recorder enciphers this frame of a protected recording.
    static bool IsEnciphered(const std::vector<uint8_t>& frame);

  private:
    const RecordingPlan& plan_;
    YuvPicture picture_;
    std::unique_ptr<H264Encoder> encoder_;
    AccessUnitShaper shaper_;
    std::optional<DesCipher> cipher_;
    uint32_t frame_ = 0;
    uint32_t uniqueFrames_ = 0;  // 0: every frame is encoded
    std::vector<AccessUnit> loop_;
};

}  // namespace mkcard
