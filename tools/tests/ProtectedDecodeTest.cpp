// The video of a protected recording, read through the plug-in, is a stream that FFmpeg decodes
// cleanly, frame for frame like the unprotected original; as stored on the card it is not.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PluginReading.h"
#include "TempFolder.h"
#include "TestCard.h"
#include "avfile.h"
#include "mkcard/CardConstants.h"

namespace cardtest {
namespace {

// Deleter for unique_ptr, so the pipe is closed by pclose on every return path.
struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

struct FfmpegRun {
    int status = -1;
    std::string errors;
};

// Pipes the stream into `ffmpeg -f h264 -i - -f null -` and collects its error output.
FfmpegRun DecodeWithFfmpeg(const std::vector<uint8_t>& stream,
                           const std::filesystem::path& errors) {
    // With -v error ffmpeg reports only errors, and stderr goes to the given file. With -f null
    // the decoded frames are discarded, so only error text and exit status are left to check.
    const std::string command =
        "ffmpeg -nostdin -hide_banner -v error -f h264 -i - -f null - 2>" + errors.string();
    FfmpegRun run;
    std::FILE* pipe = popen(command.c_str(), "w");
    // If popen fails, status stays -1 and errors stays empty.
    if (pipe == nullptr) {
        return run;
    }
    std::fwrite(stream.data(), 1, stream.size(), pipe);
    // pclose returns the wait status, so 0 here means ffmpeg exited normally with code 0.
    run.status = pclose(pipe);
    std::ifstream in(errors);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Frames ffprobe counts in an H.264 stream file.
int CountFrames(const std::filesystem::path& file) {
    // ffprobe decodes the whole file and prints one number, the count of frames it read.
    const std::string command =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
        "-of csv=p=0 -f h264 " +
        file.string();
    std::unique_ptr<std::FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe) {
        return -1;
    }
    int frames = -1;
    // When no integer can be read, -1 is returned, so a failed probe never equals a real count.
    if (std::fscanf(pipe.get(), "%d", &frames) != 1) {
        return -1;
    }
    return frames;
}

std::vector<uint8_t> VideoThroughPlugin(const std::string& path, const char* password) {
    // Opens channel 0 with checking on. If the open fails, the stream comes back empty, which the
    // test asserts against.
    OpenRecording open(path, 0, password, 1);
    std::vector<uint8_t> stream;
    if (open.result() != 0) {
        return stream;
    }
    // Only key and video frame payloads are kept, concatenated in read order; the audio and
    // information frames are dropped.
    for (const Frame& f : PluginReading::ReadAll(open.handle(), AVFILE_REQUEST_AUDIO, 0)) {
        if (f.IsVideo()) {
            stream.insert(stream.end(), f.data.begin(), f.data.end());
        }
    }
    return stream;
}

TEST(ProtectedDecodeTest, DecipheredKeyFramesDecodeLikeTheOriginal) {
    AVFILE_Initialize();
    TempFolder folder;
    const std::string password(mkcard::kSamplePassword);
    // Both recordings share one plan of four seconds; the second changes only the path and adds a
    // password. At the default 25 fps, 4 × 25 gives the 100 frames expected below.
    auto desc = TestCard::Describe(folder.Path() / "1_20260315-101000_1025h.avi", 1773569400, 4);
    desc.info = mkcard::InfoMode::GpsAccel;
    const auto original = TestCard::Write(desc);
    desc.path = folder.Path() / "2_20260315-101001_1025h.avi";
    desc.password = password;
    const auto locked = TestCard::Write(desc);

    const auto clear = VideoThroughPlugin(original.Path(), nullptr);
    const auto deciphered = VideoThroughPlugin(locked.Path(), password.c_str());
    ASSERT_FALSE(clear.empty());
    ASSERT_FALSE(deciphered.empty());

    const FfmpegRun run = DecodeWithFfmpeg(deciphered, folder.Path() / "errors.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");

    std::ofstream(folder.Path() / "clear.h264", std::ios::binary)
        .write(reinterpret_cast<const char*>(clear.data()),
               static_cast<std::streamsize>(clear.size()));
    std::ofstream(folder.Path() / "deciphered.h264", std::ios::binary)
        .write(reinterpret_cast<const char*>(deciphered.data()),
               static_cast<std::streamsize>(deciphered.size()));
    const int frames = CountFrames(folder.Path() / "clear.h264");
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(CountFrames(folder.Path() / "deciphered.h264"), frames);

    // The stored stream, key frames still enciphered, does not decode cleanly.
    std::vector<uint8_t> stored;
    // Builds the stream as stored on the card: the "00dc" chunk payloads from the manifest, in
    // file order.
    for (const auto& chunk : locked.manifest.chunks) {
        if (std::string(chunk.id.data(), 4) == "00dc") {
            stored.insert(stored.end(), chunk.payload.begin(), chunk.payload.end());
        }
    }
    const FfmpegRun raw = DecodeWithFfmpeg(stored, folder.Path() / "raw-errors.txt");
    // Only the error text is checked here, not the exit status.
    EXPECT_NE(raw.errors, "");
    AVFILE_UnInitialize();
}

}  // namespace
}  // namespace cardtest
