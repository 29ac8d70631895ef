#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace tv {

// Writes filled buffers to a file on its own thread, in order and each at its place, while the
// caller fills the next one: reading and converting go on during the file system's copy.
class WriteBehind {
  public:
    static constexpr size_t kBuffers = 2;

    // Writes all of data at offset of fd, going on after short writes. On failure the system's
    // error number goes to *error when given.
    static bool WriteAt(int fd, const void* data, size_t length, uint64_t offset,
                        int* error = nullptr);

    explicit WriteBehind(size_t bufferSize);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Starts writing to fd, the first buffer at offset. Null buffers (no memory) give false.
    bool Start(int fd, uint64_t offset);
    // Waits for every write handed over, then ends the thread. False when a write failed.
    bool Stop();

    // The buffer to fill, of BufferSize() bytes.
    uint8_t* Current() { return buffers_[current_].get(); }
    size_t BufferSize() const { return bufferSize_; }
    // Hands over the first length bytes of the current buffer and makes the next one current,
    // waiting while it is still being written (nothing happens for 0 bytes). False once a
    // write has failed.
    bool Submit(size_t length);
    // Writes data at the end, after everything handed over, on the caller's thread.
    bool WriteNow(const void* data, size_t length);
    // Waits until everything handed over is written. False once a write has failed.
    bool Drain();
    // Where the next byte handed over goes.
    uint64_t End() const { return end_; }
    // The error number of the first failed write, 0 while none failed; does not wait.
    int Error();

  private:
    struct Job {
        size_t length = 0;
        uint64_t offset = 0;
    };

    void Run();

    size_t bufferSize_;
    std::array<std::unique_ptr<uint8_t[]>, kBuffers> buffers_;
    size_t current_ = 0;
    uint64_t end_ = 0;
    int fd_ = -1;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // Per buffer: what is waiting to be written, or written (length 0).
    std::array<Job, kBuffers> jobs_{};
    bool stopping_ = false;
    int error_ = 0;
};

}  // namespace tv
