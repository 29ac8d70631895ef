#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// INI files with the semantics the settings files rely on: sections and keys compare
// case-insensitively, a missing file, section or key gives the default, writes create the file
// and the section and keep every other line as it was.
class IniFile {
  public:
    static std::string GetString(const std::string& path, std::string_view section,
                                 std::string_view key, std::string_view fallback);
    // The value's leading integer (decimal, or 0x hex); a key without a value gives the
    // fallback, a value that starts with no digit gives 0.
    static int32_t GetInt(const std::string& path, std::string_view section, std::string_view key,
                          int32_t fallback);
    // Sets a key; no value removes the key. False when the file cannot be written.
    static bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                            std::optional<std::string_view> value);
    // Removes a whole section.
    static bool DeleteSection(const std::string& path, std::string_view section);

    // The integer rule on its own.
    static int32_t ParseInt(std::string_view text);

  private:
    struct Found {
        size_t sectionLine = 0;  // header line of the section
        size_t sectionEnd = 0;   // one past its last line
        std::optional<size_t> keyLine;
        std::string value;
    };
    static std::optional<std::vector<std::string>> ReadLines(const std::string& path);
    static bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
    static std::optional<Found> Find(const std::vector<std::string>& lines,
                                     std::string_view section, std::string_view key);
};

}  // namespace tv
