/*
 * Lists and finds folder entries the way the card searches need them. Names match patterns without
 * regard to case, and lists come back sorted by name. Child builds on List, so it finds a
 * subfolder however its name is cased on disk.
 */
#include "FolderListing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tv::brio {

namespace fs = std::filesystem;

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool FolderListing::IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FolderListing::Matches(std::string_view pattern, std::string_view name) {
    // "*.*" also matches names that contain no dot.
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    // Greedy match with one back-track point for the last '*'.
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;
    size_t mark = 0;
    // For example, "a*c" against "abcbc": after 'a', the '*' marks n=1. Each mismatch restarts one
    // character past the mark, until the last "c" ends the name with p at the pattern's end.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab". An empty pattern matches only an
    // empty name.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<FolderListing::Entry> FolderListing::List(const std::string& folder,
                                                      std::string_view pattern) {
    std::vector<Entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return entries;
    }
    for (const fs::directory_entry& item : it) {
        std::string name = item.path().filename().string();
        if (!Matches(pattern, name)) {
            continue;
        }
        std::error_code kindError;
        bool directory = item.is_directory(kindError);
        // An entry whose kind cannot be read is skipped rather than failing the whole list.
        if (kindError) {
            continue;
        }
        entries.push_back({std::move(name), directory});
    }
    // std::string compares bytes, so case matters here: "B" sorts before "a".
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::string> FolderListing::Child(const std::string& folder, std::string_view name,
                                                char separator) {
    // folder must already end with a separator. The exact spelling is tried first; otherwise name
    // is used as a pattern, so "video" finds "VIDEO", and the first folder in sorted order wins.
    std::string exact = folder + std::string(name);
    if (IsFolder(exact)) {
        return exact + separator;
    }
    for (const Entry& entry : List(folder, name)) {
        if (entry.directory) {
            return folder + entry.name + separator;
        }
    }
    return std::nullopt;
}

}  // namespace tv::brio
