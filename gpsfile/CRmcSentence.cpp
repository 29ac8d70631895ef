/*
 * Forwards to the shared RmcSentence code. Format asks for MissingTime::kEmpty, so a time that
 * cannot be shown leaves the time and date fields empty.
 */
#include "gpsfile/CRmcSentence.h"

#include "common/RmcSentence.h"

namespace tv {

std::string CRmcSentence::Format(const _tagAVFILEGPSInfo_S& record, int64_t time) {
    return RmcSentence::Format(record, time, RmcSentence::MissingTime::kEmpty);
}

std::optional<_tagAVFILEGPSInfo_S> CRmcSentence::Parse(std::string_view line) {
    return RmcSentence::Parse(line);
}

uint8_t CRmcSentence::Checksum(std::string_view body) {
    return RmcSentence::Checksum(body);
}

}  // namespace tv
