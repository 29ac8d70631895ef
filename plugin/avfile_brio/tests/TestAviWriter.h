#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BrioRecords.h"

namespace tv::brio::test {

// Writes small recordings of the recorders' AVI form for the tests: hdrl with avih, record
// header and one stream, the movi chunks, optional chunks behind movi and an idx1 index.
class TestAviWriter {
  public:
    struct Chunk {
        std::string id;  // "00dc", "01wb", "00tx", ...
        std::vector<uint8_t> data;
        uint32_t flags = 0;
        bool indexed = true;
    };

    static constexpr int32_t kStart = 1420800569;  // 2015-01-09 10:49:29

    TestAviWriter();

    RecordHeader header{};
    uint32_t avihSize = 180;
    bool avihFirst = true;         // false: hdrl starts with something other than avih
    uint8_t avihPassword[8] = {};  // stored at avih data bytes 56-63
    uint32_t strhHandler = 0;
    uint32_t strhFlags = 0;
    uint32_t strhFrameLength = 0;
    uint32_t strf[3] = {0x00010001, 8000, 16};
    std::vector<Chunk> chunks;
    std::vector<std::vector<uint8_t>> behindMovi;  // whole chunks between movi and idx1
    bool withIndex = true;
    std::optional<uint32_t> indexSizeOverride;

    // Payloads look like H.264 access units: start code, a NAL header, the frame number.
    void AddVideo(bool key, size_t size = 600, uint8_t nal = 0);
    void AddAudio(int digit, size_t size = 320);
    void AddInfo(const std::string& text, size_t size = 416, int digit = 0);
    void AddRaw(const std::string& id, std::vector<uint8_t> data, bool indexed = true);

    // Enciphers the password and the key frames as a protected recorder does.
    void Protect(const std::string& password, const std::string& passwordKey);

    static std::vector<uint8_t> InfoList(uint32_t listSize, const std::vector<uint8_t>& info);
    static std::vector<uint8_t> Junk(size_t dataSize);

    std::vector<uint8_t> Build() const;
    void Write(const std::string& path) const;
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    uint32_t VideoCount() const;

    // Frame number stored in a video payload by AddVideo.
    static uint32_t FrameNumber(const uint8_t* payload);

  private:
    uint32_t videoAdded_ = 0;
};

}  // namespace tv::brio::test
