/*
 * Builds folder paths for the plug-in and gathers the day folders its day search reports.
 */
#include "CardFolders.h"

#include <filesystem>
#include <system_error>

namespace tarnctl {

std::string CardFolders::WithSeparator(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') {
        return folder;
    }
    return folder + "/";
}

bool CardFolders::IsFolder(const std::string& folder) {
    std::error_code error;
    // The error_code form returns false for a missing or unreadable path instead of throwing.
    return std::filesystem::is_directory(folder, error);
}

std::vector<DayRecord> CardFolders::Days(const std::string& folder) {
    std::vector<DayRecord> days;
    const std::string root = WithSeparator(folder);
    auto collect = [](DayRecord* record, void* user) {
        static_cast<std::vector<DayRecord>*>(user)->push_back(*record);
    };
    // Results collect in this order, root first, and a day found under more than one folder is not
    // merged.
    for (const char* sub : {"", "video/", "alarm/"}) {
        const std::string searched = root + sub;
        if (IsFolder(searched)) {
            AVFILE_SearchDay(searched.c_str(), &days, collect);
        }
    }
    return days;
}

}  // namespace tarnctl
