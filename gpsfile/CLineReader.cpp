/*
 * Turns a file into lines by keeping buffer_ topped up to window_ characters. Fill reads raw
 * bytes, and Decode turns them into 8-bit characters. Read cuts one line off the front of the
 * buffer. For a line too long for the window, Read enters a skipping state that drops one window
 * per call until the next LF.
 */
#include "gpsfile/CLineReader.h"

#include <vector>

namespace tv {

namespace {

// Put in place of any UTF-16 unit of 0x80 or above.
constexpr unsigned char kNonAscii = 0x80;

}  // namespace

CLineReader::CLineReader(FilePtr file, size_t window) : file_(std::move(file)), window_(window) {
    buffer_.reserve(window_);
}

void CLineReader::Fill() {
    std::vector<unsigned char> raw;
    while (buffer_.size() < window_ && !endOfFile_) {
        size_t wanted = window_ - buffer_.size();
        if (utf16_) {
            // A UTF-16 character takes two bytes, so an empty 1024-character window asks for 2048
            // bytes.
            wanted *= 2;
        }
        raw.resize(wanted);
        size_t got = std::fread(raw.data(), 1, wanted, file_.get());
        // Only a read of zero bytes marks the end; after a short read the loop reads again.
        if (got == 0) {
            endOfFile_ = true;
            break;
        }
        size_t from = 0;
        if (!started_) {
            started_ = true;
            // Only the very first bytes of the file can be a byte order mark.
            if (got >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
                utf16_ = true;
                from = 2;
            }
        }
        Decode(raw.data() + from, got - from);
    }
}

void CLineReader::Decode(const unsigned char* bytes, size_t count) {
    if (!utf16_) {
        buffer_.append(reinterpret_cast<const char*>(bytes), count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        if (pendingByte_ < 0) {
            // When a unit is split across two reads, its low byte waits here for the next call.
            pendingByte_ = bytes[i];
            continue;
        }
        unsigned unit =
            static_cast<unsigned>(pendingByte_) | (static_cast<unsigned>(bytes[i]) << 8);
        pendingByte_ = -1;
        // Example: bytes 41 00 give 'A', while E9 00 give 0x80, as does each half of a surrogate
        // pair.
        buffer_ += static_cast<char>(unit < 0x80 ? unit : kNonAscii);
    }
}

CLineReader::Result CLineReader::Read(std::string& line) {
    line.clear();
    Fill();
    size_t end = buffer_.find('\n');
    if (skipping_) {
        if (end != std::string::npos) {
            buffer_.erase(0, end + 1);
            skipping_ = false;
            return Result::Skipped;
        }
        // Nothing is left and no more input will come, so the skipped line was the last one.
        if (buffer_.empty() && endOfFile_) {
            skipping_ = false;
            return Result::End;
        }
        buffer_.clear();
        return Result::Skipped;
    }
    if (end != std::string::npos) {
        line.assign(buffer_, 0, end);
        buffer_.erase(0, end + 1);
    } else if (endOfFile_) {
        if (buffer_.empty()) {
            return Result::End;
        }
        // The last line, which has no LF, is handed out whole.
        line.swap(buffer_);
        buffer_.clear();
    } else {
        // A full window without a line end: no sentence is that long.
        buffer_.clear();
        skipping_ = true;
        return Result::Skipped;
    }
    // Only a single CR directly before the LF is removed.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return Result::Line;
}

}  // namespace tv
