/*
 * Wraps one plug-in file handle. Open closes any earlier handle, copies the path into a FileRecord
 * and keeps the new handle only when the plug-in returns 0. Close, which the destructor also
 * calls, releases the handle and nulls it, so a repeated Close does nothing.
 */
#include "RecordingHandle.h"

#include <cstring>

namespace tarnctl {

RecordingHandle::~RecordingHandle() {
    Close();
}

int RecordingHandle::Open(const std::string& path, int channel, PasswordEntry* passwords,
                          int32_t count, int32_t check) {
    Close();
    FileRecord record{};
    // The path must fit together with its terminator; a path that is too long returns 1 without
    // calling the plug-in.
    if (path.size() >= sizeof record.path) {
        return 1;
    }
    std::memcpy(record.path, path.c_str(), path.size() + 1);
    AVFILE_HANDLE opened = nullptr;
    const int result = AVFILE_FEOpenFile(&record, channel, passwords, count, check, &opened);
    if (result == 0) {
        // On failure handle_ stays null from the Close above.
        handle_ = opened;
    }
    return result;
}

void RecordingHandle::Close() {
    if (handle_ != nullptr) {
        AVFILE_FECloseFile(handle_);
        handle_ = nullptr;
    }
}

int RecordingHandle::ChannelOfName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Looks at the character after the last slash, or at the first character: "/x/3_a.avi" gives
    // 2. An empty path reads the terminator and gives 0.
    const char digit = path[slash == std::string::npos ? 0 : slash + 1];
    return digit >= '1' && digit <= '8' ? digit - '1' : 0;
}

}  // namespace tarnctl
