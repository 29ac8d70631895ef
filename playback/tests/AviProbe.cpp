/*
 * Runs FFmpeg's command-line tools through a shell and turns their output into data that tests can
 * check. RunCommand captures standard output and the exit status. AviProbe::Of parses ffprobe's
 * flat key=value listing into a map, which Stream, Format and StreamCount read through composed
 * keys. DecodeCheck captures decode errors, while DecodedAudioBytes and DecodedPictures decode to
 * raw bytes and measure or slice them. Paths go inside single quotes on the command line.
 */
#include "AviProbe.h"

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <sstream>

namespace tv::test {

std::string RunCommand(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (exitCode != nullptr) {
            *exitCode = -1;
        }
        return output;
    }
    std::array<char, 65536> buffer{};
    size_t got = 0;
    // Reads in 64 KiB blocks until the output ends; pclose then waits for the command and returns
    // its status.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    int status = ::pclose(pipe);
    if (exitCode != nullptr) {
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return output;
}

AviProbe AviProbe::Of(const std::string& path) {
    AviProbe probe;
    int code = -1;
    std::string text = RunCommand(
        "ffprobe -v error -count_frames -show_streams -show_format -of flat '" + path + "'", &code);
    // Fields are parsed even when ffprobe failed; ok tells whether they can be relied on.
    probe.ok = code == 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value = line.substr(eq + 1);
        // Flat output quotes string values; the quotes are stripped so "h264" compares equal to
        // h264.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        probe.fields[line.substr(0, eq)] = value;
    }
    return probe;
}

std::string AviProbe::Stream(int index, const std::string& key) const {
    // Index 0 with codec_name looks up streams.stream.0.codec_name; a key that is absent gives an
    // empty string.
    auto it = fields.find("streams.stream." + std::to_string(index) + "." + key);
    return it == fields.end() ? std::string() : it->second;
}

std::string AviProbe::Format(const std::string& key) const {
    auto it = fields.find("format." + key);
    return it == fields.end() ? std::string() : it->second;
}

int AviProbe::StreamCount() const {
    std::string n = Format("nb_streams");
    // std::stoi throws if nb_streams holds something that is not a number.
    return n.empty() ? 0 : std::stoi(n);
}

DecodeCheck DecodeCheck::Of(const std::string& path) {
    DecodeCheck check;
    check.errors =
        RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1", &check.exitCode);
    return check;
}

size_t DecodedAudioBytes(const std::string& path) {
    int code = -1;
    std::string pcm = RunCommand(
        "ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -f s16le -acodec pcm_s16le -",
        &code);
    // Any non-zero exit reports 0 bytes rather than the partial output.
    return code == 0 ? pcm.size() : 0;
}

std::vector<GrayPicture> DecodedPictures(const std::string& path, int video, int width,
                                         int height) {
    // Times and pixels come from two runs over the same stream. ffprobe lists one best-effort time
    // per decoded frame, and ffmpeg writes one gray plane per frame; passthrough keeps ffmpeg from
    // duplicating or dropping frames to fit a rate, so the two counts can match.
    const std::string stream = "v:" + std::to_string(video);
    int code = -1;
    const std::string times =
        RunCommand("ffprobe -v error -select_streams " + stream +
                       " -show_entries frame=best_effort_timestamp_time -of csv=p=0 '" + path + "'",
                   &code);
    if (code != 0) {
        return {};
    }
    const std::string pixels =
        RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -map 0:" + stream +
                       " -fps_mode passthrough -f rawvideo -pix_fmt gray -",
                   &code);
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (code != 0 || size == 0) {
        return {};
    }
    std::vector<GrayPicture> pictures;
    std::istringstream lines(times);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        // Picture i starts at i × width × height; at 176 × 144 the third picture starts at byte
        // 50688.
        const size_t at = pictures.size() * size;
        if (at + size > pixels.size()) {
            return {};
        }
        GrayPicture picture;
        picture.seconds = std::stod(line);
        picture.luma.assign(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                            pixels.begin() + static_cast<std::ptrdiff_t>(at + size));
        pictures.push_back(std::move(picture));
    }
    // Pixel data left over after the last timestamp also counts as disagreement, and the result is
    // empty.
    if (pictures.size() * size != pixels.size()) {
        return {};
    }
    return pictures;
}

}  // namespace tv::test
