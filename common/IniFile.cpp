/*
 * Reads and edits INI settings files as whole lists of lines. Every call reads the file afresh
 * with ReadLines and locates the section and key with Find; a change edits the list and rewrites
 * the file through WriteLines, and nothing is cached between calls. Section and key names match
 * regardless of case, only the first matching section and first matching key count, and untouched
 * lines are written back as read.
 */
#include "common/IniFile.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tv {

namespace {

// Blanks are space, tab, CR and LF; an all-blank line gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) {
        return {};
    }
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    // Case-insensitive, as section and key names are matched.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "[name]" gives name.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    // Text after the closing bracket is ignored, and "[ LOG ]" gives LOG because the name is
    // trimmed.
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

}  // namespace

std::optional<std::vector<std::string>> IniFile::ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    // CR is stripped so CRLF and LF files read the same; a missing file gives nothing rather than
    // an empty list.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IniFile::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    // Write beside the file and rename, so a crash never leaves half a settings file.
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        for (const std::string& line : lines) {
            // Always written with CRLF endings.
            out << line << "\r\n";
        }
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The rename replaces an existing file in one step; on failure the temp file is removed and
    // the original is untouched.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<IniFile::Found> IniFile::Find(const std::vector<std::string>& lines,
                                            std::string_view section, std::string_view key) {
    // sectionLine is the header index, sectionEnd one past the section's last line, and keyLine
    // and value come from the first matching key.
    std::optional<Found> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i])) {
            // Only the first section of that name counts: the next header ends the search.
            if (found) {
                break;
            }
            if (SameName(*name, section)) {
                found = Found{i, i + 1, std::nullopt, {}};
            }
            continue;
        }
        if (!found) {
            continue;
        }
        // Advances through blank and comment lines too, so trailing blank lines belong to the
        // section.
        found->sectionEnd = i + 1;
        std::string_view line = Trim(lines[i]);
        // Comments start with ';'; once the key is found, later duplicates are ignored.
        if (line.empty() || line.front() == ';' || found->keyLine) {
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || !SameName(Trim(line.substr(0, eq)), key)) {
            continue;
        }
        std::string_view value = Trim(line.substr(eq + 1));
        // A value wrapped in matching quotes loses them: 'a b' gives a b.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        found->keyLine = i;
        found->value = std::string(value);
    }
    return found;
}

std::string IniFile::GetString(const std::string& path, std::string_view section,
                               std::string_view key, std::string_view fallback) {
    auto lines = ReadLines(path);
    if (!lines) {
        return std::string(fallback);
    }
    auto found = Find(*lines, section, key);
    // A missing file, section or key gives the fallback; a present but empty value gives the empty
    // string.
    if (!found || !found->keyLine) {
        return std::string(fallback);
    }
    return found->value;
}

int32_t IniFile::ParseInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // A 0x prefix after the sign switches to hex: -0x10 gives -16.
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint32_t value = 0;  // wraps like the 32-bit profile call
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            // Parsing stops at the first non-digit: 12abc gives 12, abc gives 0.
            break;
        }
        value = value * base + digit;
    }
    // Negated in unsigned arithmetic so that wrapping stays defined.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t IniFile::GetInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t fallback) {
    std::string value = GetString(path, section, key, "");
    // Only an empty value gives the fallback; non-numeric text gives 0.
    return value.empty() ? fallback : ParseInt(value);
}

bool IniFile::WriteString(const std::string& path, std::string_view section, std::string_view key,
                          std::optional<std::string_view> value) {
    std::vector<std::string> lines = ReadLines(path).value_or(std::vector<std::string>{});
    auto found = Find(lines, section, key);
    // A null value means the key is deleted.
    std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();
    if (!found) {
        if (!value) {
            return true;
        }
        // A new section goes at the end of the file.
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    } else if (found->keyLine) {
        if (value) {
            lines[*found->keyLine] = entry;
        } else {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*found->keyLine));
        }
    } else if (value) {
        // After the section's last non-blank line, so blank separators stay between sections.
        size_t at = found->sectionEnd;
        while (at > found->sectionLine + 1 && Trim(lines[at - 1]).empty()) {
            --at;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
        return true;
    }
    return WriteLines(path, lines);
}

bool IniFile::DeleteSection(const std::string& path, std::string_view section) {
    auto lines = ReadLines(path);
    if (!lines) {
        // A missing file or section counts as already deleted.
        return true;
    }
    auto found = Find(*lines, section, "");
    if (!found) {
        return true;
    }
    // Removes the header through sectionEnd, trailing blank lines included.
    lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(found->sectionLine),
                 lines->begin() + static_cast<std::ptrdiff_t>(found->sectionEnd));
    return WriteLines(path, *lines);
}

}  // namespace tv
