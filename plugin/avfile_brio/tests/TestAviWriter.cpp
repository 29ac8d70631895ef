/*
 * Builds recorder-style AVI files in memory for the tests. The Add methods append chunks to the
 * public chunks list, and Protect enciphers the stored password and the video payloads added so
 * far. Build lays out RIFF, the hdrl list with avih and one strl, the movi list, the chunks in
 * behindMovi, and idx1. Each size field is first written as 0 and patched once its contents are
 * known. Write builds and saves the file; WriteBytes saves hand-made bytes too.
 */
#include "TestAviWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "CFileAviBrio.h"
#include "DesCipher.h"

namespace tv::brio::test {

namespace {

// Appends v little-endian: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Copies exactly the first four characters of id, so chunk ids are four characters long.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
    out.insert(out.end(), id.begin(), id.begin() + 4);
}

// Overwrites four bytes in place, little-endian, for size fields filled in after their contents.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

}  // namespace

// One video channel and a ten-second span from kStart; tests change header before calling Build.
TestAviWriter::TestAviWriter() {
    header.videoChannels = 1;
    header.videoStandard = 1;
    header.startTime = kStart;
    header.stopTime = kStart + 10;
}

// Bytes follow i*7 plus the count of frames added, so each frame differs. From 9 bytes up, the
// payload starts with 00 00 00 01, then a NAL byte (0x67 for key frames, 0x41 otherwise, unless
// nal is given), then the frame number at bytes 5 to 8, which FrameNumber reads back. Key frames
// get index flag 0x10.
void TestAviWriter::AddVideo(bool key, size_t size, uint8_t nal) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(i * 7 + videoAdded_);
    }
    if (size >= 9) {
        data[0] = data[1] = data[2] = 0;
        data[3] = 1;
        data[4] = nal != 0 ? nal : (key ? 0x67 : 0x41);
        std::memcpy(data.data() + 5, &videoAdded_, 4);
    }
    ++videoAdded_;
    chunks.push_back({"00dc", std::move(data), key ? 0x10u : 0u, true});
}

// Chunk id "0<digit>wb" filled with 0xa0 plus digit; for example, digit 1 gives 01wb filled with
// 0xa1.
void TestAviWriter::AddAudio(int digit, size_t size) {
    std::vector<uint8_t> data(size, static_cast<uint8_t>(0xa0 + digit));
    chunks.push_back({"0" + std::to_string(digit) + "wb", std::move(data), 0, true});
}

// The payload holds text, zero-padded to size if size is larger. Each 16-byte slot from offset 256
// gets three int16 values at slot offset 10, but only while the slot fits: 416 bytes hold all ten
// slots, while 300 bytes hold only slots 0 and 1.
void TestAviWriter::AddInfo(const std::string& text, size_t size, int digit) {
    std::vector<uint8_t> data(std::max(size, text.size()), 0);
    std::copy(text.begin(), text.end(), data.begin());
    for (size_t slot = 0; slot < 10 && 256 + slot * 16 + 16 <= data.size(); ++slot) {
        int16_t xyz[3] = {static_cast<int16_t>(slot), static_cast<int16_t>(-100 - slot),
                          static_cast<int16_t>(1024 + slot)};
        std::memcpy(data.data() + 256 + slot * 16 + 10, xyz, 6);
    }
    chunks.push_back({"0" + std::to_string(digit) + "tx", std::move(data), 0, true});
}

// Flags stay 0. With indexed false, the chunk is still written into movi but left out of idx1.
void TestAviWriter::AddRaw(const std::string& id, std::vector<uint8_t> data, bool indexed) {
    chunks.push_back({id, std::move(data), 0, indexed});
}

// Sets protection to 0x10. The password, cut or zero-padded to 8 bytes, is enciphered as one block
// under passwordKey and kept for avih bytes 56-63. The padded plain password then keys every chunk
// ending in dc that starts with an SPS: CipherBlocks blocks are enciphered from kCipherAt.
void TestAviWriter::Protect(const std::string& password, const std::string& passwordKey) {
    header.protection = 0x10;
    uint8_t plain[8] = {};
    std::copy_n(password.begin(), std::min<size_t>(8, password.size()), plain);
    DesCipher(reinterpret_cast<const uint8_t*>(passwordKey.data())).Encrypt(plain, 1);
    std::memcpy(avihPassword, plain, 8);
    uint8_t key[8] = {};
    std::copy_n(password.begin(), std::min<size_t>(8, password.size()), key);
    DesCipher frames(key);
    for (Chunk& chunk : chunks) {
        if (chunk.id.substr(2) == "dc" &&
            CFileAviBrio::StartsWithSps(chunk.data.data(), chunk.data.size())) {
            frames.Encrypt(chunk.data.data() + CFileAviBrio::kCipherAt,
                           CFileAviBrio::CipherBlocks(chunk.data.size()));
        }
    }
}

// A LIST INFO chunk holding one ISFT subchunk of size listSize-12, cut or padded to 8+listSize
// bytes. For listSize 300 with 244 info bytes: 20 header bytes plus 244, padded to 308.
std::vector<uint8_t> TestAviWriter::InfoList(uint32_t listSize, const std::vector<uint8_t>& info) {
    std::vector<uint8_t> out;
    PutId(out, "LIST");
    Put32(out, listSize);
    PutId(out, "INFO");
    PutId(out, "ISFT");
    Put32(out, listSize - 12);
    out.insert(out.end(), info.begin(), info.end());
    out.resize(8 + listSize, 0);
    return out;
}

// A JUNK chunk of dataSize zero bytes after its 8-byte header.
std::vector<uint8_t> TestAviWriter::Junk(size_t dataSize) {
    std::vector<uint8_t> out;
    PutId(out, "JUNK");
    Put32(out, static_cast<uint32_t>(dataSize));
    out.resize(8 + dataSize, 0);
    return out;
}

uint32_t TestAviWriter::VideoCount() const {
    uint32_t n = 0;
    for (const Chunk& c : chunks) {
        n += c.id == "00dc" || c.id == "00db";
    }
    return n;
}

uint32_t TestAviWriter::FrameNumber(const uint8_t* payload) {
    uint32_t n = 0;
    std::memcpy(&n, payload + 5, 4);
    return n;
}

// The RIFF size is patched at the end to the file length minus 8.
std::vector<uint8_t> TestAviWriter::Build() const {
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    Put32(out, 0);
    PutId(out, "AVI ");

    // hdrl
    size_t hdrl = out.size();
    PutId(out, "LIST");
    Put32(out, 0);
    PutId(out, "hdrl");
    // With avihFirst false, the same block is written under the id strl.
    PutId(out, avihFirst ? "avih" : "strl");
    Put32(out, avihSize);
    size_t avihData = out.size();
    out.resize(avihData + avihSize, 0);
    // The record header goes at avih data offset 40 and the password at 56. A shorter avih, such
    // as 36 bytes, leaves them out.
    if (avihSize >= 56) {
        std::memcpy(out.data() + avihData + 40, &header, sizeof header);
    }
    if (avihSize >= 64) {
        std::memcpy(out.data() + avihData + 56, avihPassword, 8);
    }
    PutId(out, "LIST");
    // strl id 4, strh header 8 plus data 56, strf header 8 plus data 18: 94 in total.
    Put32(out, 4 + 8 + 56 + 8 + 18);
    PutId(out, "strl");
    PutId(out, "strh");
    Put32(out, 56);
    size_t strh = out.size();
    out.resize(strh + 56, 0);
    std::memcpy(out.data() + strh, "auds", 4);
    Set32(out, strh + 4, strhHandler);
    Set32(out, strh + 8, strhFlags);
    Set32(out, strh + 12, strhFrameLength);
    PutId(out, "strf");
    Put32(out, 18);
    size_t strfAt = out.size();
    out.resize(strfAt + 18, 0);
    for (int i = 0; i < 3; ++i) {
        Set32(out, strfAt + 4 * static_cast<size_t>(i), strf[i]);
    }
    Set32(out, hdrl + 4, static_cast<uint32_t>(out.size() - hdrl - 8));

    // movi
    size_t movi = out.size();
    PutId(out, "LIST");
    Put32(out, 0);
    PutId(out, "movi");
    std::vector<uint8_t> index;
    // Index offsets count from the start of the file to the chunk's id.
    for (const Chunk& chunk : chunks) {
        if (chunk.indexed) {
            PutId(index, chunk.id);
            Put32(index, chunk.flags);
            Put32(index, static_cast<uint32_t>(out.size()));
            Put32(index, static_cast<uint32_t>(chunk.data.size()));
        }
        PutId(out, chunk.id);
        Put32(out, static_cast<uint32_t>(chunk.data.size()));
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    }
    // movi's size is fixed before behindMovi is added, so those chunks lie outside movi.
    Set32(out, movi + 4, static_cast<uint32_t>(out.size() - movi - 8));

    for (const auto& extra : behindMovi) {
        out.insert(out.end(), extra.begin(), extra.end());
    }
    if (withIndex) {
        PutId(out, "idx1");
        // indexSizeOverride lets a test write an idx1 size that differs from its entries.
        Put32(out, indexSizeOverride.value_or(static_cast<uint32_t>(index.size())));
        out.insert(out.end(), index.begin(), index.end());
    }
    Set32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

void TestAviWriter::Write(const std::string& path) const {
    WriteBytes(path, Build());
}

// Replaces any existing file and throws std::runtime_error when the stream fails.
void TestAviWriter::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tv::brio::test
