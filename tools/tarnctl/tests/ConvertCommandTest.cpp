// tarnctl convert as a user runs it, on a recording period of the sample card.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AviProbe.h"
#include "common/testing/TempFolder.h"
#include "mkcard/CardLayout.h"
#include "mkcard/CardWriter.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingWriter.h"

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
    AviProbe mosaic = AviProbe::Of(Out("mosaic.avi"));
    ASSERT_EQ(mosaic.StreamCount(), 2);
    EXPECT_EQ(mosaic.Stream(0, "codec_name"), "mpeg4");
    EXPECT_EQ(mosaic.Stream(0, "nb_read_frames"), "100");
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
            "[ \"$(stat -c %s '" + out + "' 2>/dev/null || echo 0)\" -gt 2048 ] && break; " +
            "sleep 0.05; done; kill -INT $pid; wait $pid; code=$?; cat '" + log + "'; exit $code",
        &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("(stopped)"), std::string::npos) << output;
    AviProbe probe = AviProbe::Of(out);
    ASSERT_TRUE(probe.ok);
    const int frames = std::stoi(probe.Stream(0, "nb_read_frames"));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 3000);
    EXPECT_EQ(probe.Stream(0, "nb_frames"), std::to_string(frames));
    EXPECT_EQ(DecodeCheck::Of(out).errors, "");
}

}  // namespace
