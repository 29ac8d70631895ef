#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/CMutexLock.h"
#include "playback/decode/PictureSnapshot.h"

namespace tv {

class CDraw;

// A video decoder that shows its pictures on a display port and keeps the last one for
// redrawing and snapshots. A channel shows nothing until the first key-frame picture after a
// start or a size change; pictures before that only update the kept copy.
class CVDEC {
  public:
    // Frame type of a key frame.
    static constexpr int kKeyFrame = 0;
    // Called with the picture size whenever the display port is initialised for a key frame.
    using SizeNotify = std::function<void(int width, int height)>;

    // draw may be null: pictures are then only kept.
    explicit CVDEC(CDraw* draw) : draw_(draw) {}
    virtual ~CVDEC() = default;
    CVDEC(const CVDEC&) = delete;
    CVDEC& operator=(const CVDEC&) = delete;

    // True when ready; does nothing when already ready.
    virtual bool Init() = 0;
    // True when a picture was produced.
    virtual bool Decode(int frameType, const uint8_t* data, int length, uint64_t time) = 0;
    virtual void Close() = 0;

    // Decoding ahead of the clock: the pictures of a frame wait (oldest first) until
    // PresentNext shows them. True when a picture was produced. A decoder that cannot hold
    // pictures shows them at once.
    virtual bool DecodeAhead(int frameType, const uint8_t* data, int length, uint64_t time) {
        return Decode(frameType, data, length, time);
    }
    // Pictures waiting; read by other threads.
    virtual size_t PendingPictures() const { return 0; }
    virtual bool CanDecodeAhead() const { return false; }
    // Time of the oldest waiting picture; false when none waits.
    virtual bool NextPictureTime(uint64_t* time) const {
        (void)time;
        return false;
    }
    // Shows the oldest waiting picture; false when none waits.
    virtual bool PresentNext() { return false; }
    virtual void DropPending() {}

    void SetSizeNotify(SizeNotify notify) { sizeNotify_ = std::move(notify); }

    // Draws the kept picture again (no new frame arrived for a while).
    void Redraw();
    // False when no picture is kept or the file cannot be written.
    bool CaptureBMP(const std::string& path);
    bool CaptureJPEG(const std::string& path);
    // 0 x 0 until the first picture.
    void GetPictureSize(int* width, int* height);
    bool DisplayReady() const { return displayReady_; }
    // Runs use on the kept picture under the picture lock; false when none is kept.
    bool WithPicture(const std::function<void(const YuvView&)>& use);

  protected:
    // Shows a decoded picture (show: it came from a key frame) and keeps a copy of it.
    void Present(bool show, int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                 const uint8_t* v, int uvStride, uint64_t time);

    bool waitKeyFrame_ = true;

  private:
    void PrepareForSize(bool show, int width, int height);

    CDraw* draw_;
    SizeNotify sizeNotify_;
    bool displayReady_ = false;
    int width_ = 0;
    int height_ = 0;
    CMutexLock pictureLock_;
    std::vector<uint8_t> y_;
    std::vector<uint8_t> u_;
    std::vector<uint8_t> v_;
};

}  // namespace tv
