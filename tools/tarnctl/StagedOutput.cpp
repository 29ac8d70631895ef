/*
 * Replaces a target file by rename. Create makes an empty temporary file in the target's folder
 * with the target's permissions, the caller writes to Path(), and Commit renames that file over
 * the target. Until Commit succeeds, the destructor deletes the temporary file, so the target
 * keeps its old content.
 */
#include "StagedOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "SystemReason.h"

namespace tarnctl {

namespace {

// A target that is a symbolic link is replaced where the link points, as writing through it
// would have done.
std::filesystem::path Resolved(const std::string& target) {
    std::error_code error;
    // weakly_canonical follows the link to its end; if that fails, the link itself stays the
    // target and the rename replaces the link.
    if (std::filesystem::is_symlink(target, error)) {
        auto real = std::filesystem::weakly_canonical(target, error);
        if (!error) {
            return real;
        }
    }
    return target;
}

mode_t NewFileMode() {
    // umask can only be read by setting it, so it is set to 0 and put straight back; a umask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

StagedOutput::StagedOutput(const std::string& target) : target_(Resolved(target).string()) {}

StagedOutput::~StagedOutput() {
    if (!staged_.empty() && !committed_) {
        std::remove(staged_.c_str());
    }
}

bool StagedOutput::Create(std::string& reason) {
    const std::filesystem::path target(target_);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The staged file sits in the target's folder, so the rename stays on one file system; for
    // "out/a.jpg" the pattern is "out/.a.jpg.XXXXXX".
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp rewrites the X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reason = SystemReason::Text(errno);
        return false;
    }
    staged_ = name.data();
    struct stat existing {};
    // mkstemp creates the file as 0600; the existing target's mode bits, or the mode a new file
    // would get, replace that.
    const mode_t mode =
        ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    ::fchmod(fd, mode);
    ::close(fd);
    return true;
}

bool StagedOutput::Commit(std::string& reason) {
    if (staged_.empty() || std::rename(staged_.c_str(), target_.c_str()) != 0) {
        reason = staged_.empty() ? "nothing was written" : SystemReason::Text(errno);
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace tarnctl
