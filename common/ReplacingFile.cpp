/*
 * Writes a file under a hidden random name beside its target and renames it over the target in
 * Commit. Open resolves symbolic links, writes an existing non-regular target directly, and
 * otherwise creates the private file exclusively. Commit copies an older file's permission bits,
 * then fsyncs, closes and renames. Discard, also run by the destructor, removes a private file
 * that was never renamed. Every failure records a system error number in error_ through Fail.
 */
#include "common/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <random>

namespace tv {

namespace {

// The loop runs kMaxLinks + 1 times, so a chain of 40 links still resolves and a 41st makes
// ResolveTarget give up.
constexpr int kMaxLinks = 40;  // as the kernel's own limit of links in a path
constexpr int kNameAttempts = 100;
// Eight characters from 36 give 36^8 names, so the 100 exclusive opens rarely all collide.
constexpr int kSuffixLength = 8;
constexpr mode_t kNewFileMode = 0666;  // before the umask, as any new file
constexpr mode_t kPermissionBits = 07777;

std::string RandomSuffix(std::mt19937_64& generator) {
    static constexpr std::array<char, 36> kAlphabet = {
        'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r',
        's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    std::string suffix;
    for (int i = 0; i < kSuffixLength; ++i) {
        suffix.push_back(kAlphabet[pick(generator)]);
    }
    return suffix;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

std::optional<std::string> ReplacingFile::ResolveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current(path);
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (error || status.type() != fs::file_type::symlink) {
            // Missing or not a link: the path itself is where the file goes.
            return current.string();
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        // A relative link is taken from the link's own folder, e.g. a/b pointing to c gives a/c.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

std::optional<ReplacingFile::Identity> ReplacingFile::IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return Identity{st.st_dev, st.st_ino};
}

// Zero becomes EIO, so Error() is nonzero after any failure, even one where errno was not set.
bool ReplacingFile::Fail(int error) {
    error_ = error != 0 ? error : EIO;
    return false;
}

bool ReplacingFile::Open(const std::string& target) {
    // Any earlier private file is dropped first, so one object writes one target at a time.
    Discard();
    error_ = 0;
    const std::optional<std::string> resolved = ResolveTarget(target);
    if (!resolved) {
        return Fail(ELOOP);
    }
    target_ = *resolved;
    direct_ = false;
    struct stat existing {};
    // A failed stat, such as for a missing target, falls through to the replacing path; only an
    // existing target that is neither regular nor a directory is opened directly, without O_CREAT.
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) {
            return Fail(EISDIR);
        }
        const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return Fail(errno);
        }
        fd_.Reset(fd);
        direct_ = true;
        return true;
    }
    const std::filesystem::path targetPath(target_);
    const std::string name = targetPath.filename().string();
    if (name.empty()) {
        return Fail(EISDIR);
    }
    std::random_device seed;
    // Two draws of the device are combined into one 64-bit seed.
    std::mt19937_64 generator((static_cast<uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Hidden and marked as partial, in the target's folder so that the rename stays on
        // one file system.
        const std::string candidate =
            (targetPath.parent_path() / ("." + name + "." + RandomSuffix(generator) + ".part"))
                .string();
        const int fd =
            ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            fd_.Reset(fd);
            temporary_ = candidate;
            return true;
        }
        // Only a name clash tries again; any other error, such as an unwritable folder, ends Open.
        if (errno != EEXIST) {
            return Fail(errno);
        }
    }
    return Fail(EEXIST);
}

bool ReplacingFile::Commit() {
    if (!fd_.Valid()) {
        return Fail(EBADF);
    }
    if (direct_) {
        // A device or pipe is only closed: there is no private file to rename.
        const int result = ::close(fd_.Release());
        return result == 0 || Fail(errno);
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // A replaced file keeps the access its owner gave it.
        (void)::fchmod(fd_.Get(), old.st_mode & kPermissionBits);
    }
    // Late write errors of the file system show here, before the target is touched.
    if (::fsync(fd_.Get()) != 0) {
        const int error = errno;
        Discard();
        return Fail(error);
    }
    // The still-owned descriptor is closed and then released whether or not close failed, so that
    // Discard does not close it a second time and only unlinks.
    if (::close(fd_.Get()) != 0) {
        const int error = errno;
        (void)fd_.Release();
        Discard();
        return Fail(error);
    }
    (void)fd_.Release();
    // The rename stays within one file system because the private file lies in the target's
    // folder; on failure the private file is removed and the target is left as it was.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return Fail(error);
    }
    // Cleared so that the destructor's Discard does not unlink the renamed file, which is now the
    // target.
    temporary_.clear();
    return true;
}

void ReplacingFile::Discard() {
    fd_.Reset();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace tv
