#pragma once

#include <cstddef>

namespace tv {

// Developer traces that never reach a file. Debug output goes to standard error only when the
// environment variable TARNVIEW_TRACE is set (it is high-volume); console output always goes to
// standard output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugDump(const void* data, size_t length);
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleDump(const void* data, size_t length);
bool DebugTraceEnabled();

}  // namespace tv
