/*
 * Lists candidate recording files by walking a folder recursively. Only subfolders named video or
 * alarm, in any case, are entered, down to a depth of 16, and folders that cannot be opened are
 * skipped without error. A file is kept when its name starts with a digit 1-8 followed by '_' and
 * ends in ".avi" in any case.
 */
#include "RecordingFiles.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace tarnctl {

namespace {

// As deep as the plug-in's search goes.
constexpr int kMaxDepth = 16;

// Whole-string comparison that ignores case; a prefix fails because both strings must end
// together.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

void Walk(const std::filesystem::path& folder, int depth, std::vector<std::string>& files) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // The depth is checked after opening: the root is 0, each video or alarm level adds 1, and
    // anything deeper than 16 lists nothing.
    if (error || depth > kMaxDepth) {
        return;
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        // An error while testing the entry makes is_directory false, so the entry is treated as a
        // file.
        if (entry.is_directory(kind)) {
            if (SameName(name, "video") || SameName(name, "alarm")) {
                Walk(entry.path(), depth + 1, files);
            }
            continue;
        }
        // The plug-in's own name test is left to the caller: it logs every call.
        if (name.size() > 4 && name[0] >= '1' && name[0] <= '8' && name[1] == '_' &&
            SameName(name.substr(name.size() - 4), ".avi")) {
            files.push_back(entry.path().lexically_normal().string());
        }
    }
}

}  // namespace

// Paths come back in directory iteration order, normalised, with no sorting.
std::vector<std::string> RecordingFiles::In(const std::string& folder) {
    std::vector<std::string> files;
    Walk(folder, 0, files);
    return files;
}

}  // namespace tarnctl
