/*
 * Turns errno values and file checks into short lower-case reasons for error messages.
 */
#include "SystemReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace tarnctl {

std::string SystemReason::Text(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) {
        // strerror's text starts with a capital ("Permission denied"); only that first letter is
        // lowered.
        text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    }
    return text;
}

std::string SystemReason::Of(const std::string& path) {
    // Without blocking: a named pipe must not wait here for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return Text(errno);
    }
    struct stat status {};
    // fstat on the open descriptor describes the file that was actually opened, not whatever the
    // path might name later.
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (known && S_ISDIR(status.st_mode)) {
        return "is a folder";
    }
    return known && S_ISREG(status.st_mode) ? "" : "is not a regular file";
}

}  // namespace tarnctl
