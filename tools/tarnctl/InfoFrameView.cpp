/*
 * Splits an information frame's payload: flags at the start, then from offset 4 a GPS record and a
 * fixed block of acceleration samples, each present only when its flag bit is set.
 */
#include "InfoFrameView.h"

#include <cstring>

namespace tarnctl {

InfoFrameView InfoFrameView::Parse(const uint8_t* data, uint32_t length) {
    InfoFrameView view;
    if (data == nullptr || length < 4) {
        return view;
    }
    std::memcpy(&view.flags_, data, sizeof view.flags_);
    size_t at = 4;
    if (view.flags_ & INFOFRAME_HAS_GPS) {
        // A truncated record returns the view with valid false, though flags_ already holds what
        // was read.
        if (length < at + sizeof(_tagAVFILEGPSInfo_S)) {
            return view;
        }
        _tagAVFILEGPSInfo_S gps;
        std::memcpy(&gps, data + at, sizeof gps);
        view.gps_ = gps;
        at += sizeof gps;
    }
    if (view.flags_ & INFOFRAME_HAS_ACCEL) {
        if (length < at + AVFILE_ACCEL_SAMPLES * sizeof(AccelSample)) {
            return view;
        }
        view.accel_.resize(AVFILE_ACCEL_SAMPLES);
        std::memcpy(view.accel_.data(), data + at, AVFILE_ACCEL_SAMPLES * sizeof(AccelSample));
    }
    view.valid_ = true;
    return view;
}

}  // namespace tarnctl
