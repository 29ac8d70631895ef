/*
 * Writes a file in order behind the caller through kBuffers rotating buffers. Submit gives the
 * buffer at current_ the next file offset and waits until the following buffer is free, and Run
 * writes the buffers in the same rotation with pwrite. WriteNow and Stop first Drain every pending
 * buffer. The first write error is kept in error_ and stops all later writes; end_ is the offset
 * where the next write goes.
 */
#include "playback/convert/WriteBehind.h"

#include <unistd.h>

#include <cerrno>
#include <exception>

namespace tv {

bool WriteBehind::WriteAt(int fd, const void* data, size_t length, uint64_t offset, int* error) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        // Loops because pwrite may write less than asked; an interrupted call is retried.
        const ssize_t done = ::pwrite(fd, bytes, length, static_cast<off_t>(offset));
        if (done <= 0) {
            if (done < 0 && errno == EINTR) {
                continue;
            }
            // Nothing written for a non-empty write: no progress is possible.
            if (error != nullptr) {
                *error = done < 0 ? errno : EIO;
            }
            return false;
        }
        bytes += done;
        offset += static_cast<uint64_t>(done);
        length -= static_cast<size_t>(done);
    }
    return true;
}

WriteBehind::WriteBehind(size_t bufferSize) : bufferSize_(bufferSize) {}

WriteBehind::~WriteBehind() {
    Stop();
}

bool WriteBehind::Start(int fd, uint64_t offset) {
    Stop();
    try {
        for (auto& buffer : buffers_) {
            if (!buffer) {
                // Allocated on the first Start only and reused by later ones, left uninitialised;
                // only the submitted length of each buffer is written to the file.
                buffer = std::make_unique_for_overwrite<uint8_t[]>(bufferSize_);
            }
        }
        fd_ = fd;
        end_ = offset;
        current_ = 0;
        jobs_ = {};
        stopping_ = false;
        error_ = 0;
        thread_ = std::thread(&WriteBehind::Run, this);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int WriteBehind::Error() {
    std::lock_guard lock(mutex_);
    return error_;
}

bool WriteBehind::Stop() {
    if (!thread_.joinable()) {
        return error_ == 0;
    }
    // Drains before setting stopping_, so every submitted buffer is written before the thread
    // ends; the result reports any write failure.
    const bool ok = Drain();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return ok;
}

bool WriteBehind::Submit(size_t length) {
    std::unique_lock lock(mutex_);
    if (length == 0) {
        return error_ == 0;  // the writing thread takes every buffer in turn: none is skipped
    }
    jobs_[current_] = {length, end_};
    end_ += length;
    changed_.notify_all();
    current_ = (current_ + 1) % kBuffers;
    // Blocks until the buffer now at current_ has been written, so the caller may refill it while
    // the thread writes the others.
    changed_.wait(lock, [&] { return jobs_[current_].length == 0; });
    return error_ == 0;
}

bool WriteBehind::WriteNow(const void* data, size_t length) {
    if (!Drain()) {
        return false;
    }
    int error = 0;
    const bool ok = WriteAt(fd_, data, length, end_, &error);
    // Advances even on failure; error_ then makes later Submits and Drains report false.
    end_ += length;
    if (!ok) {
        std::lock_guard lock(mutex_);
        error_ = error;
    }
    return ok;
}

bool WriteBehind::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        for (const Job& job : jobs_) {
            if (job.length != 0) {
                return false;
            }
        }
        return true;
    });
    return error_ == 0;
}

void WriteBehind::Run() {
    // Buffers are handed over in turn, so they are written in turn.
    size_t next = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || jobs_[next].length != 0; });
        if (jobs_[next].length == 0) {
            return;  // stopping, nothing left
        }
        const Job job = jobs_[next];
        // After a failure the rest is not written: the file is given up.
        const bool skip = error_ != 0;
        lock.unlock();
        int error = 0;
        const bool ok = !skip && WriteAt(fd_, buffers_[next].get(), job.length, job.offset, &error);
        lock.lock();
        if (!ok && error_ == 0) {
            error_ = error;
        }
        jobs_[next].length = 0;
        next = (next + 1) % kBuffers;
        changed_.notify_all();
    }
}

}  // namespace tv
