#pragma once

#include <vector>

#include "common/FfmpegPtr.h"
#include "playback/decode/CVDEC.h"
#include "playback/decode/DecodedPictures.h"

namespace tv {

// H.264 through FFmpeg's decoder, one picture out per frame in (one thread, no frame delay).
class CVDECH264 final : public CVDEC {
  public:
    explicit CVDECH264(CDraw* draw);
    ~CVDECH264() override;

    bool Init() override;
    bool Decode(int frameType, const uint8_t* data, int length, uint64_t time) override;
    void Close() override;

    bool DecodeAhead(int frameType, const uint8_t* data, int length, uint64_t time) override;
    size_t PendingPictures() const override { return pending_.Count(); }
    bool CanDecodeAhead() const override { return !pending_.Full(); }
    bool NextPictureTime(uint64_t* time) const override;
    bool PresentNext() override;
    void DropPending() override { pending_.Clear(); }

  private:
    // Initialise and close without virtual dispatch, also from the constructor and destructor.
    bool OpenCodec();
    void ReleaseCodec();
    // Sends one frame to the decoder; false when it was refused before decoding.
    bool Send(int frameType, const uint8_t* data, int length);
    bool PresentFrame(const AVFrame* frame, bool show, uint64_t time);

    CodecContextPtr context_;
    FramePtr frame_;
    PacketPtr packet_;
    // The frame with the zeroed tail the decoder may read past its end.
    std::vector<uint8_t> input_;
    DecodedPictures pending_;
    bool ready_ = false;
    bool errorLogged_ = false;
};

}  // namespace tv
