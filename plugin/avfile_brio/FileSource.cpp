/*
 * Opens a regular file read-only and reads it at absolute offsets, so reads share no file
 * position.
 */
#include "FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tv::brio {

std::unique_ptr<FileSource> FileSource::Open(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        return nullptr;
    }
    struct stat st {};
    // Folders, devices and pipes are refused. The size is taken once, here.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;
    }
    return std::unique_ptr<FileSource>(
        new FileSource(std::move(fd), static_cast<uint64_t>(st.st_size)));
}

long FileSource::Read(uint64_t offset, uint8_t* into, size_t length) {
    size_t done = 0;
    // pread may return less than asked, so this loops. EINTR retries, and end of file returns a
    // short count. An error returns -1 even after some data was read.
    while (done < length) {
        ssize_t n =
            ::pread(fd_.Get(), into + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

}  // namespace tv::brio
