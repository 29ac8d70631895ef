#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "avfile_records.h"
#include "gpsfile/FilePtr.h"

namespace tv {

// Writes positions to a new track file: a KML line string or NMEA "$GPRMC" text. A kind with
// neither bit set gives an empty file.
class CTrackWriter {
  public:
    // Creates (truncates) the file and writes the KML header; null when that fails.
    static std::unique_ptr<CTrackWriter> Create(int kind, const std::string& path);

  private:
    struct Key {};

  public:
    CTrackWriter(Key /*only Create*/, int kind, FilePtr file)
        : kind_(kind), file_(std::move(file)) {}

    // False when the file could not take the text.
    bool Input(const _tagAVFILEGPSInfo_S& record, int64_t time);
    // Writes the KML trailer and closes the file; false when anything written was lost.
    bool Finish();

  private:
    bool Write(std::string_view text);
    bool IsKml() const;
    bool IsText() const;

    int kind_;
    FilePtr file_;
    bool failed_ = false;
};

}  // namespace tv
