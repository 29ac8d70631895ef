#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace tv {

// Folder of the running executable with a trailing '/', computed once.
const std::string& ExeFolder();
// File name of the running executable without folder and extension, computed once.
const std::string& ExeName();
// Creates a folder and its missing parents; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);

// A 32-bit millisecond tick count that wraps like the system tick count.
uint32_t TickCountMs();
// True when the tick count has advanced by at least ms since start; after a wrap the distance
// counts as now - start - 1.
bool ElapsedCheck(uint32_t start, uint32_t ms, uint32_t now);
inline bool ElapsedCheck(uint32_t start, uint32_t ms) {
    return ElapsedCheck(start, ms, TickCountMs());
}

// "YYYY-MM-DD hh:mm:ss"
std::string TimeText(const SYSTEMTIME& time);
// Whole seconds from b to a; negative when a is earlier.
int64_t SecondsBetween(const SYSTEMTIME& a, const SYSTEMTIME& b);
// True when every character is a decimal digit; an empty text counts as all digits.
bool AllDigits(std::string_view text);
// Cuts text at every delimiter; the last piece is included, even when empty.
std::vector<std::string> Split(std::string_view text, char delimiter);

}  // namespace tv
