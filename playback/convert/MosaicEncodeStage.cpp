/*
 * Hands one mosaic picture at a time to an encoder thread. Submit copies the picture and wakes
 * Run; Run encodes outside the lock and marks the frame done; Collect waits for that and clears
 * both flags so the next Submit can follow. The flags and frame_ are shared under mutex_, while
 * picture_ and output_ depend on the Submit-then-Collect order.
 */
#include "playback/convert/MosaicEncodeStage.h"

#include <cstring>

#include "playback/convert/CXvidEncore.h"

namespace tv {

MosaicEncodeStage::~MosaicEncodeStage() {
    Stop();
}

bool MosaicEncodeStage::Start(CXvidEncore* encoder, size_t pictureBytes, size_t outputBytes) {
    Stop();
    if (encoder == nullptr || pictureBytes == 0 || outputBytes == 0) {
        return false;
    }
    encoder_ = encoder;
    picture_.assign(pictureBytes, 0);
    output_.assign(outputBytes, 0);
    submitted_ = false;
    done_ = false;
    quit_ = false;
    try {
        // If the thread fails to start, nothing runs and Start returns false.
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void MosaicEncodeStage::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
    submitted_ = false;
    done_ = false;
}

void MosaicEncodeStage::Submit(const uint8_t* picture) {
    std::unique_lock lock(mutex_);
    // The encoder thread reads the copy only after it sees the submission under the lock.
    std::memcpy(picture_.data(), picture, picture_.size());
    submitted_ = true;
    done_ = false;
    lock.unlock();
    changed_.notify_all();
}

std::optional<MosaicEncodeStage::Frame> MosaicEncodeStage::Collect() {
    std::unique_lock lock(mutex_);
    if (!submitted_) {
        return std::nullopt;
    }
    changed_.wait(lock, [this] { return done_; });
    submitted_ = false;
    done_ = false;
    return frame_;
}

void MosaicEncodeStage::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A stop set during an encoding is seen only after that encoding finishes, and its frame
        // is never collected.
        changed_.wait(lock, [this] { return quit_ || (submitted_ && !done_); });
        if (quit_) {
            return;
        }
        lock.unlock();
        bool key = false;
        const size_t bytes =
            encoder_->Encode(picture_.data(), output_.data(), output_.size(), &key).value_or(0);
        lock.lock();
        frame_ = {output_.data(), bytes, key};
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace tv
