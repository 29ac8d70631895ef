#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ByteSource.h"

namespace tv::brio {

// Reads the chunks of the movi list one after the other and copies each payload into the
// caller's frame buffer. Reads start at 2048 bytes after a reposition and grow while the reading
// goes on in order, so that a single chunk costs little and a long run few system calls. Chunk ids
// are "0", a channel digit and "dc"/"db" (video), "wb" (audio) or "tx" (information); bytes between
// chunks are passed over.
class MoviScanner {
  public:
    enum class Status {
        kChunk,  // a chunk was copied
        kEnd,    // the end of movi
        kReadError,
        kOversize,  // the chunk does not fit the frame buffer; stays so until a reposition
    };
    enum ChunkType { kVideo = 1, kAudio = 2, kInfo = 3 };

    struct Chunk {
        Status status = Status::kEnd;
        int type = 0;
        int channel = 0;  // the digit after the leading "0", minus "0"
        uint32_t size = 0;
        // The payload: inside the scanner's block when it lies there whole, otherwise copied
        // into the frame buffer. Writable, valid until the next call.
        uint8_t* data = nullptr;
    };

    static constexpr size_t kBlock = 2048;
    static constexpr size_t kMaxRead = 262144;

    // Finds movi as the chunk right behind hdrl. False (and unusable) when the source is no
    // RIFF AVI or that chunk cannot be read.
    bool Init(std::unique_ptr<ByteSource> source);
    bool Usable() const { return source_ != nullptr; }
    // Lets the source go; the block buffer stays for the next Init.
    void Reset() { source_.reset(); }

    // Chunks larger than capacity fail with kOversize, wherever their payload would lie.
    Chunk Next(uint8_t* frame, size_t capacity);
    // Continues at a chunk header at offset, which must lie inside movi.
    bool Reposition(uint64_t offset);
    // Makes the next chunk the end of movi.
    void SeekToEnd();

    uint64_t MoviPos() const { return moviPos_; }
    uint64_t MoviEnd() const { return moviEnd_; }

  private:
    enum State {
        kRefill = 0,
        kSearch = 1,
        kChannel = 2,
        kKind = 3,
        kVideoKind = 4,
        kSize0 = 5,
        kSize3 = 8,
        kCopy = 9,
        kTextKind = 10,
        kAudioKind = 11,
        kBroken = 12,
    };

    bool Refill(Status& failure);

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<uint8_t[]> buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kMaxRead);
    size_t nextRead_ = kBlock;
    size_t pos_ = 0;
    size_t valid_ = 0;
    uint64_t readPos_ = 0;
    uint64_t moviPos_ = 0;
    uint64_t moviEnd_ = 0;
    int state_ = kSearch;
    int resume_ = kSearch;

    int type_ = 0;
    int channel_ = 0;
    uint32_t size_ = 0;
    uint32_t copied_ = 0;
};

}  // namespace tv::brio
