#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tv::test {

// What FFmpeg's own tools make of a file.
struct AviProbe {
    // ffprobe's flat output with frames counted: "streams.stream.0.codec_name" -> "h264".
    std::map<std::string, std::string> fields;
    bool ok = false;

    static AviProbe Of(const std::string& path);
    std::string Stream(int index, const std::string& key) const;
    std::string Format(const std::string& key) const;
    int StreamCount() const;
};

// Decodes every stream to nothing; the error output (empty when all went well) and the exit
// code.
struct DecodeCheck {
    std::string errors;
    int exitCode = -1;

    static DecodeCheck Of(const std::string& path);
};

// One decoded picture of a video stream: its time in the file and its luma plane.
struct GrayPicture {
    double seconds = 0;
    std::vector<uint8_t> luma;
};

// The pictures of the video-th video stream as FFmpeg decodes them, each at its own time;
// empty when the stream does not decode or the counts disagree.
std::vector<GrayPicture> DecodedPictures(const std::string& path, int video, int width, int height);

// Bytes of 16-bit PCM that the audio stream decodes to.
size_t DecodedAudioBytes(const std::string& path);

// Runs a shell command; its standard output, and its exit code in *exitCode.
std::string RunCommand(const std::string& command, int* exitCode);

// The bytes of a file, and a little-endian 32-bit value in them.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t Le32(const std::vector<uint8_t>& data, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

}  // namespace tv::test
