#pragma once

#include <cstddef>
#include <string>

#include "common/FilePtr.h"

namespace tv {

// Reads a text file line by line through a window of a fixed number of characters. Plain
// 8-bit text and UTF-16LE text with a byte order mark are both read; UTF-16 characters
// outside ASCII come out as the byte 0x80, which no sentence accepts.
//
// A line ends at LF (a CR before it is dropped); the last line may lack its end. A line that
// does not fit the window is skipped, one window per call, so that a caller can stop between
// calls even on an endless line.
class CLineReader {
  public:
    enum class Result { Line, Skipped, End };

    static constexpr size_t kWindow = 1024;

    // Takes an open file positioned at its start.
    explicit CLineReader(FilePtr file, size_t window = kWindow);

    Result Read(std::string& line);

  private:
    void Fill();
    void Decode(const unsigned char* bytes, size_t count);

    FilePtr file_;
    size_t window_;
    std::string buffer_;
    bool started_ = false;
    bool utf16_ = false;
    bool endOfFile_ = false;
    bool skipping_ = false;
    int pendingByte_ = -1;  // first byte of a UTF-16 unit split across reads
};

}  // namespace tv
