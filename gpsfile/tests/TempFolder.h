#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/testing/TempFolder.h"

namespace tv::test {

using tv::TempFolder;

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes a file or folder read-only even for root (the immutable flag), or undoes that. False
// where the file system or the process's rights do not allow it.
inline bool SetImmutable(const std::filesystem::path& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Takes write access away from a file or folder for the life of the object, from root too.
class ReadOnly {
  public:
    explicit ReadOnly(std::filesystem::path path) : path_(std::move(path)) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0) {
            return;
        }
        mode_ = st.st_mode & 07777;
        ::chmod(path_.c_str(), mode_ & ~0222);
        immutable_ = ::geteuid() == 0 && SetImmutable(path_, true);
        active_ = ::geteuid() != 0 || immutable_;
    }
    ~ReadOnly() {
        if (immutable_) {
            SetImmutable(path_, false);
        }
        ::chmod(path_.c_str(), mode_);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    // False when nothing here can keep this process from writing.
    bool Active() const { return active_; }

  private:
    std::filesystem::path path_;
    mode_t mode_ = 0644;
    bool immutable_ = false;
    bool active_ = false;
};

}  // namespace tv::test
