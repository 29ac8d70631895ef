/*
 * Small process and text helpers: the executable's folder and name read from /proc/self/exe and
 * cached on first use, folder creation, a 32-bit millisecond tick with an elapsed test, time
 * formatting and time differences through the FILETIME conversion, a digit check and a split on
 * one delimiter.
 */
#include "common/Utils.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/TimeConv.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

fs::path ExePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : path;
}

}  // namespace

const std::string& ExeFolder() {
    // Function-local static, computed once with thread-safe initialisation; an unreadable link
    // gives "./".
    static const std::string folder = [] {
        std::string dir = ExePath().parent_path().string();
        return dir.empty() ? std::string("./") : dir + "/";
    }();
    return folder;
}

const std::string& ExeName() {
    static const std::string name = ExePath().stem().string();
    return name;
}

bool CreateFolderPath(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories reports false for an existing folder, so success is judged by whether a
    // folder is there afterwards.
    return fs::is_directory(path, ec);
}

uint32_t TickCountMs() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits makes the tick wrap about every 49.7 days.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool ElapsedCheck(uint32_t start, uint32_t ms, uint32_t now) {
    uint32_t elapsed = now >= start ? now - start : now - start - 1;
    return elapsed >= ms;
}

std::string TimeText(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return text;
}

int64_t SecondsBetween(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    auto ticks = [](const SYSTEMTIME& t) {
        FILETIME ft = SystemTimeToFileTime(t);
        return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) |
                                    ft.dwLowDateTime);
    };
    // Whole seconds, truncated toward zero; a time before 1601 counts as tick 0.
    return (ticks(a) - ticks(b)) / 10000000;
}

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // An empty string counts as all digits.
    return true;
}

std::vector<std::string> Split(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (size_t pos = text.find(delimiter); pos != std::string_view::npos;
         pos = text.find(delimiter, begin)) {
        pieces.emplace_back(text.substr(begin, pos - begin));
        begin = pos + 1;
    }
    // The piece after the last delimiter is always added, so "a,,b" gives three pieces and an
    // empty text gives one empty piece.
    pieces.emplace_back(text.substr(begin));
    return pieces;
}

}  // namespace tv
