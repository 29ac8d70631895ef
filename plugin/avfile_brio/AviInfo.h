#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "BrioRecords.h"
#include "BrioSettings.h"

namespace tv::brio {

// What the container walk keeps of one recording.
struct AviInfo {
    std::array<uint32_t, 10> avih{};  // the standard main header values
    RecordHeader header{};
    bool headerTaken = false;
    RecordInfo info{};

    uint64_t moviPos = 0;
    uint32_t moviSize = 0;
    bool moviFound = false;
    uint64_t idx1Pos = 0;
    uint32_t idx1Size = 0;
    // The file holds the whole idx1 chunk its size claims, and every entry was read.
    bool indexComplete = false;

    // Video entries ("00dc", "00db") in file order; text entries in file order, each with its
    // flags word replaced by the number of video entries before it in idx1.
    std::vector<AviIndexEntry> video;
    std::vector<AviIndexEntry> text;

    // First stream: handler (codec), flags (format marker), frame length.
    std::array<uint32_t, 3> strh{};
    // First stream format: tag and channels, samples per second, bits or rate or bytes/s.
    std::array<uint32_t, 3> strf{};

    bool Protected() const { return (header.protection >> 4) != 0; }
};

// Walks the container of the file at path. Null when the file is unreadable, is no RIFF AVI,
// or has a main header without a usable record header. The password is deciphered with key.
std::unique_ptr<AviInfo> aviinfo_open(const char* path, const BrioSettings::PasswordKey& key);

// The same walk over bytes in memory (the fuzzer's entry).
std::unique_ptr<AviInfo> aviinfo_parse(const uint8_t* data, size_t size,
                                       const BrioSettings::PasswordKey& key);

}  // namespace tv::brio
