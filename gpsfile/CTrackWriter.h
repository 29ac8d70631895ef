#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "avfile_records.h"
#include "common/FilePtr.h"
#include "common/ReplacingFile.h"

namespace tv {

// Writes positions to a new track file: a KML line string or NMEA "$GPRMC" text. A kind with
// neither bit set gives an empty file. The track is written beside the path under a private
// name and takes the path's place only when finished without a loss: a failed track never
// replaces an older file.
class CTrackWriter {
  public:
    // Creates the file and writes the KML header; null when that fails.
    static std::unique_ptr<CTrackWriter> Create(int kind, const std::string& path);

  private:
    struct Key {};

  public:
    CTrackWriter(Key /*only Create*/, int kind) : kind_(kind) {}

    // False when the file could not take the text.
    bool Input(const _tagAVFILEGPSInfo_S& record, int64_t time);
    // Writes the KML trailer and puts the file in the path's place; false (the path left as
    // it was) when anything written was lost.
    bool Finish();

  private:
    bool Write(std::string_view text);
    bool IsKml() const;
    bool IsText() const;

    int kind_;
    // Declared first: the stream is closed before the file is discarded.
    ReplacingFile target_;
    FilePtr file_;
    bool failed_ = false;
};

}  // namespace tv
