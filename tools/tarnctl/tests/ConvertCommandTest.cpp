// tarnctl convert as a user runs it, on a recording period of the sample card.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AviProbe.h"
#include "common/testing/TempFolder.h"
#include "mkcard/CardLayout.h"
#include "mkcard/CardWriter.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingWriter.h"
#include "mkcard/TestPattern.h"

namespace {

using tv::test::AviProbe;
using tv::test::DecodeCheck;
using tv::test::RunCommand;

class ConvertCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<tv::TempFolder>();
        mkcard::CardWriter writer(Card(), true, nullptr);
        writer.WriteRecordings(mkcard::CardLayout::SampleCard(Card(), 4));
        writer.Finish();
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path Card() { return folder_->Path() / "card"; }
    // The four channel files of the period that starts at 08:15 on the first day.
    static std::string Period() {
        std::string files;
        for (const char* name : {"1_20260314-081500_1025h.avi", "2_20260314-081501_1025h.avi",
                                 "3_20260314-081502_1025h.avi", "4_20260314-081503_1025h.avi"}) {
            files += " '" + (Card() / "2026-03-14" / name).string() + "'";
        }
        return files;
    }
    static std::string Out(const std::string& name) { return (folder_->Path() / name).string(); }
    static std::string Tarnctl(const std::string& arguments, int* code) {
        return RunCommand(std::string(TARNCTL_PATH) + " convert " + arguments + " 2>&1", code);
    }

    static std::unique_ptr<tv::TempFolder> folder_;
};
std::unique_ptr<tv::TempFolder> ConvertCommandTest::folder_;

TEST_F(ConvertCommandTest, ConvertsAPeriodInBothModes) {
    int code = -1;
    std::string output = Tarnctl("--mode mosaic --out " + Out("mosaic.avi") + Period(), &code);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("100%"), std::string::npos) << output;
    // Up to the end of the channel that starts last, 3 s after the first: 7 s.
    EXPECT_NE(output.find("mosaic of 4 channels, 7.0 s"), std::string::npos) << output;
    AviProbe mosaic = AviProbe::Of(Out("mosaic.avi"));
    ASSERT_EQ(mosaic.StreamCount(), 2);
    EXPECT_EQ(mosaic.Stream(0, "codec_name"), "mpeg4");
    EXPECT_EQ(mosaic.Stream(0, "nb_read_frames"), "175");
    EXPECT_EQ(DecodeCheck::Of(Out("mosaic.avi")).errors, "");

    output = Tarnctl("--json --from 1000 --to 3000 --out " + Out("copy.avi") + Period(), &code);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("\"mode\": \"copy\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"channels\": 4"), std::string::npos) << output;
    AviProbe copy = AviProbe::Of(Out("copy.avi"));
    ASSERT_EQ(copy.StreamCount(), 5);
    for (int stream : {0, 2, 3, 4}) {
        EXPECT_EQ(copy.Stream(stream, "codec_name"), "h264") << stream;
    }
    EXPECT_EQ(copy.Stream(0, "nb_read_frames"), "63");
    DecodeCheck all;
    all.errors =
        RunCommand("ffmpeg -nostdin -v error -i '" + Out("copy.avi") + "' -map 0 -f null - 2>&1",
                   &all.exitCode);
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.errors, "");
}

TEST_F(ConvertCommandTest, UsageErrorsAndUnreadableFiles) {
    struct Case {
        std::string arguments;
        int code;
    };
    const std::string file = (Card() / "2026-03-14" / "1_20260314-081500_1025h.avi").string();
    for (const Case& c :
         {Case{"'" + file + "'", 3}, Case{"--out " + Out("x.avi"), 3},
          Case{"--mode fast --out " + Out("x.avi") + " '" + file + "'", 3},
          Case{"--from 3000 --to 1000 --out " + Out("x.avi") + " '" + file + "'", 3},
          Case{"--out " + Out("x.avi") + " /nonexistent.avi", 1},
          Case{"--out /nonexistent/x.avi '" + file + "'", 1}}) {
        int code = -1;
        std::string output = Tarnctl(c.arguments, &code);
        EXPECT_EQ(code, c.code) << c.arguments << "\n" << output;
    }
}

// Ctrl-C stops the conversion and keeps a complete file of what was converted.
TEST_F(ConvertCommandTest, InterruptKeepsAValidFile) {
    mkcard::RecordingPlan plan;
    plan.startTime = mkcard::CardLayout::BaseTime();
    plan.seconds = 120;
    plan.width = 352;
    plan.height = 288;
    plan.uniqueSeconds = 4;
    plan.path = folder_->Path() / mkcard::RecordingName::FormA(0, plan.startTime, 0, plan.fps);
    mkcard::RecordingWriter::Write(plan);
    // Ctrl-C once the conversion has written beyond the header room, however slowly the
    // program started (sanitizer builds take seconds).
    const std::string out = Out("stopped.avi");
    const std::string log = Out("stopped.log");
    int code = -1;
    std::string output = RunCommand(
        std::string(TARNCTL_PATH) + " convert --mode mosaic --out '" + out + "' '" +
            plan.path.string() + "' >'" + log + "' 2>&1 & pid=$!; for i in $(seq 1200); do " +
            // The file is written under a private name beside the output until it is complete.
            "[ \"$(stat -c %s '" + folder_->Path().string() +
            "'/.stopped.avi.*.part 2>/dev/null || echo 0)\" -gt 2048 ] && break; " +
            "sleep 0.05; done; kill -INT $pid; wait $pid; code=$?; cat '" + log + "'; exit $code",
        &code);
    // The file is complete, but the conversion asked for was not done.
    EXPECT_EQ(code, 130) << output;
    EXPECT_NE(output.find("(stopped)"), std::string::npos) << output;
    AviProbe probe = AviProbe::Of(out);
    ASSERT_TRUE(probe.ok);
    const int frames = std::stoi(probe.Stream(0, "nb_read_frames"));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 3000);
    EXPECT_EQ(probe.Stream(0, "nb_frames"), std::to_string(frames));
    EXPECT_EQ(DecodeCheck::Of(out).errors, "");
}

TEST_F(ConvertCommandTest, RangesOutsideTheRecordingAreRefused) {
    struct Case {
        std::string range;
        std::string message;
    };
    const std::string file = (Card() / "2026-03-14" / "1_20260314-081500_1025h.avi").string();
    for (const Case& c : {Case{"--from 5000 --to 9000",
                               "--from 5000 lies past the end of the "
                               "recording (4.0 s)"},
                          Case{"--from 10000", "--from 10000 lies past the end"},
                          Case{"--from 4000", "--from 4000 lies past the end"},
                          Case{"--from -1000", "--from must not be negative"},
                          Case{"--from 3000 --to 1000", "--to must lie after --from"},
                          Case{"--from 2000 --to 2000", "--to must lie after --from"}}) {
        int code = -1;
        const std::string out = Out("range.avi");
        const std::string output = Tarnctl(c.range + " --out " + out + " '" + file + "'", &code);
        EXPECT_EQ(code, 3) << c.range << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.range << "\n" << output;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.range;
    }
    // A range that runs past the end ends with the recording.
    int code = -1;
    const std::string output =
        Tarnctl("--from 1000 --to 9000 --out " + Out("tail.avi") + " '" + file + "'", &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("copy of 1 channel, 3.0 s"), std::string::npos) << output;
    EXPECT_EQ(AviProbe::Of(Out("tail.avi")).Stream(0, "nb_read_frames"), "75");
}

// The output may not be one of the recordings, by its own name or through a link.
TEST_F(ConvertCommandTest, OutputThatIsAnInputIsRefused) {
    const std::filesystem::path folder = folder_->Path() / "same";
    std::filesystem::create_directories(folder);
    const std::filesystem::path recording = folder / "1_20260314-081500_1025h.avi";
    std::filesystem::copy_file(Card() / "2026-03-14" / recording.filename(), recording);
    std::filesystem::create_symlink(recording.filename(), folder / "link.avi");
    std::filesystem::create_hard_link(recording, folder / "hard.avi");
    const std::vector<uint8_t> before = tv::test::ReadAll(recording.string());
    for (const std::string& out :
         {recording.string(), (folder / "link.avi").string(), (folder / "hard.avi").string(),
          (folder / "." / recording.filename()).string()}) {
        int code = -1;
        const std::string output =
            Tarnctl("--out '" + out + "' '" + recording.string() + "'", &code);
        EXPECT_EQ(code, 3) << out << "\n" << output;
        EXPECT_NE(output.find("one of the recordings converted"), std::string::npos) << output;
        EXPECT_EQ(tv::test::ReadAll(recording.string()), before) << out;
    }
}

// A recording under a name of the user's choosing converts as it plays.
TEST_F(ConvertCommandTest, RenamedRecordingConverts) {
    const std::string renamed = Out("incident.avi");
    std::filesystem::copy_file(Card() / "2026-03-14" / "1_20260314-081500_1025h.avi", renamed,
                               std::filesystem::copy_options::overwrite_existing);
    int code = -1;
    const std::string output = Tarnctl("--out " + Out("incident-copy.avi") + " " + renamed, &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("copy of 1 channel, 4.0 s"), std::string::npos) << output;
    AviProbe probe = AviProbe::Of(Out("incident-copy.avi"));
    EXPECT_EQ(probe.Stream(0, "nb_read_frames"), "100");
    EXPECT_EQ(DecodeCheck::Of(Out("incident-copy.avi")).errors, "");
}

// A disk that fills up during the conversion fails the command and leaves the output path as
// it was: an older file untouched, or nothing.
TEST_F(ConvertCommandTest, FullDiskFailsAndKeepsTheOldFile) {
    const std::filesystem::path small = folder_->Path() / "small";
    std::filesystem::create_directories(small);
    int code = -1;
    RunCommand("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null", &code);
    if (code != 0) {
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { RunCommand("umount '" + path + "'", nullptr); }
    } unmount{small.string()};
    const std::string file = (Card() / "2026-03-14" / "1_20260314-081500_1025h.avi").string();
    // An earlier conversion of a second of the recording fits; the whole recording does not.
    const std::string old = (small / "old.avi").string();
    std::string output = Tarnctl("--to 500 --out '" + old + "' '" + file + "'", &code);
    ASSERT_EQ(code, 0) << output;
    const std::vector<uint8_t> before = tv::test::ReadAll(old);
    for (const std::string& out : {old, (small / "new.avi").string()}) {
        output = Tarnctl("--out '" + out + "' '" + file + "'", &code);
        EXPECT_EQ(code, 1) << out << "\n" << output;
        EXPECT_NE(output.find(out + ": disk full after "), std::string::npos) << output;
        EXPECT_NE(output.find(" of 4.0 s"), std::string::npos) << output;
    }
    EXPECT_EQ(tv::test::ReadAll(old), before);
    EXPECT_TRUE(AviProbe::Of(old).ok);
    EXPECT_EQ(DecodeCheck::Of(old).errors, "");
    EXPECT_FALSE(std::filesystem::exists(small / "new.avi"));
    // No private file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(small)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"old.avi"});
}

// Recordings without a whole index are as long as their frames: the card's power-cut alarm
// file, which has none, and a recording whose index is cut off with the end of the file.
TEST_F(ConvertCommandTest, RecordingsWithoutWholeIndexConvertAtTheirLength) {
    const std::filesystem::path source = Card() / "2026-03-14" / "1_20260314-081500_1025h.avi";
    const std::string cut = Out("1_20260314-081500_1025h.avi");
    std::filesystem::copy_file(source, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(source) - 16 * 30 - 5);
    for (const std::string& file :
         {(Card() / "20260315_1" / "alarm" / "1_20260315-104000_1125h.avi").string(), cut}) {
        int code = -1;
        const std::string out = Out("whole.avi");
        const std::string output = Tarnctl("--out '" + out + "' '" + file + "'", &code);
        EXPECT_EQ(code, 0) << file << "\n" << output;
        EXPECT_NE(output.find("copy of 1 channel, 4.0 s"), std::string::npos) << output;
        AviProbe probe = AviProbe::Of(out);
        EXPECT_EQ(probe.Stream(0, "nb_read_frames"), "100") << file;
        EXPECT_EQ(probe.Stream(0, "avg_frame_rate"), "25/1") << file;
        EXPECT_EQ(DecodeCheck::Of(out).errors, "") << file;
    }
}

// The sample period's channels start a second apart: in the copy of the whole period each
// picture lies at the time its channel recorded it, read from the counters burnt into the
// pictures, and every channel keeps all of its frames.
TEST_F(ConvertCommandTest, PeriodChannelsStayInStepByTheirFrameCounters) {
    int code = -1;
    const std::string out = Out("in-step.avi");
    const std::string output = Tarnctl("--out " + out + Period(), &code);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("copy of 4 channels, 7.0 s"), std::string::npos) << output;
    for (int k = 0; k < 4; ++k) {
        const auto pictures = tv::test::DecodedPictures(out, k, 176, 144);
        ASSERT_EQ(pictures.size(), 100u) << "channel " << k;
        for (const tv::test::GrayPicture& p : pictures) {
            const auto n =
                mkcard::TestPattern::ReadFrameNumber(p.luma.data(), 176, {0, 0, 176, 144});
            ASSERT_TRUE(n.has_value()) << "channel " << k << " at " << p.seconds;
            EXPECT_NEAR(p.seconds, k + *n * 0.04, 0.001) << "channel " << k << " frame " << *n;
        }
    }
}

}  // namespace
