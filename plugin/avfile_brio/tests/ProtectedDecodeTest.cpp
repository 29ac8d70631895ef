// Real H.264 through a protected recording: what the reader hands out must decode to exactly
// the pictures the encoder made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BrioDefaults.h"
#include "CFileAviBrio.h"
#include "TestAviWriter.h"
#include "common/testing/TempFolder.h"

namespace tv::brio::test {
namespace {

// Fifty frames with the encoder's GOP of 10 give five key frames, which the test checks after
// sorting the chunks.
constexpr int kFrames = 50;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns whatever the command wrote to stdout. The commands add 2>&1 so ffmpeg errors end up in
// the result. If popen fails, the result is empty.
std::string Shell(const std::string& command) {
    std::string output;
    // The pclose deleter closes the pipe and waits for the command on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, n);
    }
    return output;
}

// Access units of an Annex B stream written with access unit delimiters.
std::vector<std::vector<uint8_t>> AccessUnits(const std::vector<uint8_t>& stream) {
    // Each unit starts at a 4-byte start code followed by a NAL whose low five bits are type 9, an
    // access unit delimiter. Only the 4-byte start-code form is matched.
    std::vector<size_t> starts;
    // The bound i + 5 <= size keeps the read of stream[i + 4] in range.
    for (size_t i = 0; i + 5 <= stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 0 && stream[i + 3] == 1 &&
            (stream[i + 4] & 0x1f) == 9) {
            starts.push_back(i);
        }
    }
    std::vector<std::vector<uint8_t>> units;
    for (size_t k = 0; k < starts.size(); ++k) {
        // Each unit runs to the next delimiter, or to the end for the last one. Bytes before the
        // first delimiter are dropped.
        size_t end = k + 1 < starts.size() ? starts[k + 1] : stream.size();
        units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                           stream.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return units;
}

// framemd5 lines of a raw H.264 file: one per decoded picture.
std::vector<std::string> PictureHashes(const std::string& path) {
    std::string text = Shell("ffmpeg -v error -f h264 -i '" + path + "' -f framemd5 - 2>&1");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a trailing newline is still taken whole. Lines starting with '#' are
        // framemd5 headers and are skipped.
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return lines;
}

TEST(ProtectedDecode, DecipheredKeyFramesDecodeLikeTheOriginal) {
    TempFolder dir;
    std::string source = dir.Folder() + "source.h264";
    // aud=1 gives each picture the delimiter that AccessUnits splits on. repeat-headers=1 puts an
    // SPS in front of every key frame, which StartsWithSps relies on. -bf 0 keeps decode order
    // equal to display order.
    std::string encode = "ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v " +
                         std::to_string(kFrames) +
                         " -c:v libx264 -g 10 -bf 0 -x264-params aud=1:repeat-headers=1 -f h264 '" +
                         source + "' 2>&1";
    // No output at error level means the encode succeeded.
    ASSERT_EQ(Shell(encode), "");
    std::vector<std::vector<uint8_t>> units = AccessUnits(ReadFile(source));
    ASSERT_EQ(units.size(), static_cast<size_t>(kFrames));

    TestAviWriter w;
    int keyFrames = 0;
    for (const auto& unit : units) {
        bool key = CFileAviBrio::StartsWithSps(unit.data(), unit.size());
        keyFrames += key;
        // Key-frame chunks carry 0x10 in their flags and the others 0. One audio chunk follows
        // each video chunk, so the reader must skip interleaved audio.
        w.chunks.push_back({"00dc", unit, key ? 0x10u : 0u, true});
        w.AddAudio(1, 64);
    }
    ASSERT_EQ(keyFrames, kFrames / 10);
    w.Protect("s3cret", kDefaultPasswordKey);
    // Checks that the first video chunk's stored bytes differ from the encoder's output after
    // Protect.
    ASSERT_NE(w.chunks[0].data, units[0]);  // really enciphered on disk
    std::string path = dir.Folder() + "1_20150109-104929_1025h.avi";
    w.Write(path);

    CFileAviBrio reader;
    FileRecord record{};
    (void)std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
    PasswordEntry password{};
    std::snprintf(password.password, sizeof password.password, "s3cret");
    // The same password is given as a single PasswordEntry, so the reader can decipher the chunks.
    ASSERT_EQ(reader.Open(record, 0, &password, 1, 1), 0);
    std::string decoded = dir.Folder() + "decoded.h264";
    {
        std::ofstream out(decoded, std::ios::binary);
        FrameDescriptor result{};
        // Reading stops at the first nonzero return. Only frames whose type is at most
        // AVFILE_FRAME_VIDEO are written, so the audio chunks are left out.
        while (reader.ReadFrame(result, {}) == 0) {
            if (result.type <= AVFILE_FRAME_VIDEO) {
                out.write(reinterpret_cast<const char*>(result.data), result.length);
            }
            result = {};
        }
    }
    // The reassembled stream must decode with no errors reported.
    EXPECT_EQ(Shell("ffmpeg -v error -f h264 -i '" + decoded + "' -f null - 2>&1"), "");
    std::vector<std::string> expected = PictureHashes(source);
    ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames));
    // Each decoded picture's md5 must match the source's, in the same order and with the same
    // count.
    EXPECT_EQ(PictureHashes(decoded), expected);
}

}  // namespace
}  // namespace tv::brio::test
