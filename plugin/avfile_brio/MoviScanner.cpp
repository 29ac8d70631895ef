/*
 * Walks the movi list of a RIFF AVI source one byte at a time over a block buffer. It looks for
 * chunk headers made of '0', a channel byte, two kind bytes and four size bytes, and hands out
 * each payload. Init finds movi and loads its first block. Next then calls Refill whenever the
 * block runs out, keeping in resume_ the state it was in, so a header or payload split across two
 * reads goes on where it stopped. Reposition and SeekToEnd only move readPos_ and force a refill,
 * so the following Next does the reading. Read sizes double on each refill up to the size of the
 * block buffer.
 */
#include "MoviScanner.h"

#include <algorithm>
#include <cstring>

namespace tv::brio {

namespace {

// Builds the value byte by byte, so it works at any alignment and on any host byte order; p must
// have four readable bytes.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool MoviScanner::Init(std::unique_ptr<ByteSource> source) {
    // Drops any earlier source first, so every failing return below leaves the scanner unusable.
    source_.reset();
    if (!source) {
        return false;
    }
    // The whole first 2048-byte block must be readable. Besides "RIFF" at 0, only the three bytes
    // "AVI" at 8 are compared.
    if (source->Read(0, buffer_.get(), kBlock) < static_cast<long>(kBlock) ||
        std::memcmp(buffer_.get(), "RIFF", 4) != 0 ||
        std::memcmp(buffer_.get() + 8, "AVI", 3) != 0) {
        return false;
    }
    // The first chunk inside RIFF has its size at 16 and its data at 20, so movi is taken to start
    // right after it, with no rounding to an even offset. A first chunk of 500 bytes puts movi at
    // 520.
    uint64_t movi = static_cast<uint64_t>(Le32(buffer_.get() + 16)) + 20;
    long got = source->Read(movi, buffer_.get(), kBlock);
    // Eight bytes are the least that hold the list's id and size.
    if (got < 8) {
        return false;
    }
    moviPos_ = movi;
    // A list that claims more than the file holds ends with the file.
    moviEnd_ = std::min(movi + 8 + Le32(buffer_.get() + 4), source->Size());
    // Only bytes inside movi count as valid. The block starts with the list's own header, which
    // the search steps through as it does any bytes between chunks.
    valid_ = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(got), moviEnd_ - movi));
    nextRead_ = kBlock;
    readPos_ = movi + valid_;
    pos_ = 0;
    state_ = kSearch;
    resume_ = kSearch;
    // The source is kept only after every check has passed.
    source_ = std::move(source);
    return true;
}

bool MoviScanner::Reposition(uint64_t offset) {
    // An offset outside [moviPos_, moviEnd_) is refused and leaves the position and state as they
    // were.
    if (!Usable() || offset < moviPos_ || offset >= moviEnd_) {
        return false;
    }
    readPos_ = offset;
    pos_ = 0;
    valid_ = 0;
    nextRead_ = kBlock;
    // kRefill makes the next Next read from offset before it looks at any byte, and resume_
    // kSearch starts a fresh header search there. Overwriting state_ also clears kBroken.
    state_ = kRefill;
    resume_ = kSearch;
    return true;
}

void MoviScanner::SeekToEnd() {
    // With readPos_ at moviEnd_, the forced refill fails with kEnd, so the next Next returns kEnd.
    // nextRead_ keeps its value.
    readPos_ = moviEnd_;
    pos_ = 0;
    valid_ = 0;
    state_ = kRefill;
    resume_ = kSearch;
}

// Puts the next part of movi into the block and resets pos_. It fails with kEnd past movi or on a
// zero-byte read, and with kReadError on a negative one. want never exceeds kMaxRead, the size of
// the block.
bool MoviScanner::Refill(Status& failure) {
    if (readPos_ >= moviEnd_) {
        failure = Status::kEnd;
        return false;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(moviEnd_ - readPos_, nextRead_));
    // Sizes go 2048, 4096 and so on up to 262144, and stay there while the reading goes on in
    // order.
    nextRead_ = std::min(nextRead_ * 2, kMaxRead);
    long got = source_->Read(readPos_, buffer_.get(), want);
    if (got <= 0) {
        failure = got == 0 ? Status::kEnd : Status::kReadError;
        return false;
    }
    readPos_ += static_cast<uint64_t>(got);
    valid_ = static_cast<size_t>(got);
    pos_ = 0;
    return true;
}

// Returns one chunk per call. The payload points either into the block or into frame, and the next
// call may overwrite either.
MoviScanner::Chunk MoviScanner::Next(uint8_t* frame, size_t capacity) {
    Chunk chunk;
    if (!Usable()) {
        chunk.status = Status::kReadError;
        return chunk;
    }
    // kBroken stays until Reposition overwrites state_, so every call reports kOversize again.
    if (state_ == kBroken) {
        chunk.status = Status::kOversize;
        return chunk;
    }
    while (true) {
        // Refills when forced or when the block is used up. The one exception is a payload just
        // completed by a direct read, which must be handed out before any further read.
        if (state_ == kRefill || (pos_ >= valid_ && !(state_ == kCopy && copied_ == size_))) {
            if (state_ != kRefill) {
                // Keeps the interrupted state, so a header or payload cut at the block's end goes
                // on after the read.
                resume_ = state_;
            }
            Status failure = Status::kEnd;
            if (!Refill(failure)) {
                // Staying in kRefill keeps resume_ as it is, so a later call retries the read and
                // still finishes the interrupted chunk.
                state_ = kRefill;
                chunk.status = failure;
                return chunk;
            }
            state_ = resume_;
            resume_ = kSearch;
        }
        if (state_ == kCopy) {
            uint32_t left = size_ - copied_;
            size_t take = std::min<size_t>(left, valid_ - pos_);
            std::memcpy(frame + copied_, buffer_.get() + pos_, take);
            pos_ += take;
            copied_ += static_cast<uint32_t>(take);
            left -= static_cast<uint32_t>(take);
            // A large rest goes straight into the frame buffer instead of through the block.
            if (left >= nextRead_ && readPos_ < moviEnd_) {
                // Example: a 100000-byte payload with 1500 bytes left in the block and nextRead_
                // at 4096 takes 1500 from the block and reads the other 98500 straight into frame
                // + 1500.
                size_t want = static_cast<size_t>(std::min<uint64_t>(left, moviEnd_ - readPos_));
                long got = source_->Read(readPos_, frame + copied_, want);
                // A short or empty direct read is no error. The loop then refills and copies the
                // rest through the block.
                if (got < 0) {
                    chunk.status = Status::kReadError;
                    return chunk;
                }
                readPos_ += static_cast<uint64_t>(got);
                copied_ += static_cast<uint32_t>(got);
            }
            if (copied_ == size_) {
                state_ = kSearch;
                chunk.status = Status::kChunk;
                chunk.type = type_;
                chunk.channel = channel_;
                chunk.size = size_;
                chunk.data = frame;
                return chunk;
            }
            continue;
        }
        // Header bytes are taken one at a time, so a header may straddle two reads.
        uint8_t byte = buffer_[pos_++];
        switch (state_) {
            case kSearch:
                // Any '0' may start a chunk id; all other bytes between chunks are passed over
                // here.
                if (byte == '0') {
                    state_ = kChannel;
                }
                break;
            case kChannel:
                // Any byte is accepted as the channel; the channel is its value minus '0'.
                channel_ = static_cast<int>(byte) - '0';
                state_ = kKind;
                break;
            case kKind:
                if (byte == 'd') {
                    state_ = kVideoKind;
                } else if (byte == 't') {
                    state_ = kTextKind;
                } else if (byte == 'w') {
                    state_ = kAudioKind;
                } else if (!(byte == '0' && channel_ == 0)) {
                    state_ = kSearch;
                }
                break;
            case kVideoKind:
                if (byte == 'c' || byte == 'b') {
                    type_ = kVideo;
                    size_ = 0;
                    state_ = kSize0;
                } else {
                    state_ = kSearch;
                }
                break;
            case kTextKind:
                if (byte == 'x') {
                    type_ = kInfo;
                    size_ = 0;
                    state_ = kSize0;
                } else {
                    state_ = kSearch;
                }
                break;
            case kAudioKind:
                if (byte == 'b') {
                    type_ = kAudio;
                    size_ = 0;
                    state_ = kSize0;
                } else {
                    state_ = kSearch;
                }
                break;
            default:  // the four size bytes
                // The size is little-endian: states kSize0 to kSize3 (5 to 8) place the byte at
                // shifts 0, 8, 16 and 24.
                size_ |= static_cast<uint32_t>(byte) << (8 * (state_ - kSize0));
                if (state_ < kSize3) {
                    // ++state_ depends on kSize0 to kSize3 being consecutive values.
                    ++state_;
                } else if (size_ > capacity) {
                    state_ = kBroken;
                    chunk.status = Status::kOversize;
                    return chunk;
                } else if (valid_ - pos_ >= size_) {
                    // Whole in the block: handed out from there, no copy.
                    chunk.status = Status::kChunk;
                    chunk.type = type_;
                    chunk.channel = channel_;
                    chunk.size = size_;
                    chunk.data = buffer_.get() + pos_;
                    // pos_ skips the payload, so the search resumes right behind it; no padding
                    // byte is skipped.
                    pos_ += size_;
                    state_ = kSearch;
                    return chunk;
                } else {
                    // copied_ starts at zero for the kCopy branch at the top of the loop.
                    copied_ = 0;
                    state_ = kCopy;
                }
                break;
        }
    }
}

}  // namespace tv::brio
