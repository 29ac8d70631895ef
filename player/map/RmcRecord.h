#pragma once

#include <optional>

#include "avfile_records.h"

namespace tv {

// The position of one GPS text record of the separation job: the "$GPRMC" sentence at the
// start of the 432-byte record, turned back into the recorder's GPS record (speed in km/h).
class RmcRecord {
  public:
    static constexpr int kRecordSize = 432;
    static constexpr int kSentenceSize = 256;

    // Nothing when the record is short, carries no sentence, or the sentence is malformed,
    // not valid ("V") or fails its checksum.
    static std::optional<_tagAVFILEGPSInfo_S> Parse(const char* data, int length);
};

}  // namespace tv
