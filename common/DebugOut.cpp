/*
 * Formats developer traces and console lines into fixed buffers and prints them. Debug output is
 * gated by DebugTraceEnabled and goes to standard error; console output always goes to standard
 * output with CRLF endings. Messages longer than 511 characters are cut by vsnprintf.
 */
#include "common/DebugOut.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/HexDump.h"
#include "common/TimeConv.h"

namespace tv {

namespace {

constexpr size_t kPrintSize = 512;
constexpr size_t kDumpRoom = 2048;

// Bracketed local time with milliseconds, put before console lines and debug dumps but not before
// DebugPrint lines.
std::string TimePrefix() {
    SYSTEMTIME t = LocalTimeNow();
    char text[64];
    std::snprintf(text, sizeof text, "[%04d-%02d-%02d %02d:%02d:%02d.%03d]", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

}  // namespace

bool DebugTraceEnabled() {
    // Read once on the first call; setting or clearing the variable later changes nothing.
    static const bool enabled = std::getenv("TARNVIEW_TRACE") != nullptr;
    return enabled;
}

void DebugPrint(const char* format, ...) {
    if (!DebugTraceEnabled()) {
        return;
    }
    char text[kPrintSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", text);
}

void DebugDump(const void* data, size_t length) {
    if (!DebugTraceEnabled()) {
        return;
    }
    // Dumps are cut to (2048 - 2) / 2 = 1023 bytes.
    std::fprintf(stderr, "%s%s\n", TimePrefix().c_str(), HexDump(data, length, kDumpRoom).c_str());
}

void ConsolePrint(const char* format, ...) {
    char text[kPrintSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("%s%s\r\n", TimePrefix().c_str(), text);
}

void ConsoleDump(const void* data, size_t length) {
    std::printf("%s%s\r\n", TimePrefix().c_str(), HexDump(data, length, kDumpRoom).c_str());
}

}  // namespace tv
