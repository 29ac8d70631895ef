/*
 * A fixed ring of kCapacity frames, allocated once; head_ is the oldest slot and count_ how many
 * pictures wait. Push moves a decoded picture's references in without copying the picture, and
 * PopFront releases them so the slot can be reused.
 */
#include "playback/decode/DecodedPictures.h"

namespace tv {

DecodedPictures::DecodedPictures() {
    for (Slot& slot : slots_) {
        slot.frame.reset(av_frame_alloc());
    }
}

DecodedPictures::~DecodedPictures() {
    Clear();
}

bool DecodedPictures::Push(AVFrame* source, uint64_t time, bool show) {
    const size_t count = count_;
    if (count >= kCapacity) {
        return false;
    }
    // The slot after the newest wraps around, so with head_ at kCapacity - 1 and one picture
    // waiting, the new picture goes to slot 0.
    Slot& slot = slots_[(head_ + count) % kCapacity];
    if (!slot.frame) {
        return false;
    }
    av_frame_move_ref(slot.frame.get(), source);
    slot.time = time;
    slot.show = show;
    count_ = count + 1;
    return true;
}

DecodedPictures::Picture DecodedPictures::Front() const {
    if (count_ == 0) {
        return {};
    }
    const Slot& slot = slots_[head_];
    return {slot.frame.get(), slot.time, slot.show};
}

void DecodedPictures::PopFront() {
    const size_t count = count_;
    if (count == 0) {
        return;
    }
    av_frame_unref(slots_[head_].frame.get());
    head_ = (head_ + 1) % kCapacity;
    count_ = count - 1;
}

void DecodedPictures::Clear() {
    while (count_ > 0) {
        PopFront();
    }
    head_ = 0;
}

}  // namespace tv
