#include "common/VoiceFrameCutter.h"

namespace tv {

bool VoiceFrameCutter::Next(size_t* offset, size_t* length) {
    // The length byte of the frame at offset_ must lie inside the chunk.
    if (done_ || data_ == nullptr || offset_ + 2 >= length_) {
        done_ = true;
        return false;
    }
    const size_t frameLength = kHeaderSize + 2 * size_t{data_[offset_ + 2]};
    if (frameLength > length_ - offset_) {
        done_ = true;
        return false;
    }
    *offset = offset_;
    *length = frameLength;
    offset_ += frameLength;
    if (frameLength > length_ - offset_) {
        done_ = true;  // no room for another frame of this length
    }
    return true;
}

}  // namespace tv
