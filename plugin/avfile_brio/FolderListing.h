#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::brio {

// Folder contents as the recorders' FAT cards present them: names compared without regard to
// case, listed in name order so that every search walks a card the same way.
class FolderListing {
  public:
    struct Entry {
        std::string name;
        bool directory = false;
    };

    static bool IsFolder(const std::string& path);
    // Entries of folder whose names match a pattern of '*' and '?'; "*.*" matches every name.
    static std::vector<Entry> List(const std::string& folder, std::string_view pattern);
    // folder + the subfolder's name as it is spelt on disk + separator, when it exists.
    static std::optional<std::string> Child(const std::string& folder, std::string_view name,
                                            char separator);
    static bool Matches(std::string_view pattern, std::string_view name);
};

}  // namespace tv::brio
