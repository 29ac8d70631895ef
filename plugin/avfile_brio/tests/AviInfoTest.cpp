/*
 * Tests aviinfo_parse on AVI files that TestAviWriter builds in memory. It covers which header
 * shapes open, how short or foreign files are refused, and how the length comes from the frames
 * when there is no header. It also covers which chunks reach the index, where record information
 * and the password come from, and that claimed sizes are held to the file.
 */
#include "AviInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "BrioDefaults.h"
#include "TestAviWriter.h"

namespace tv::brio::test {
namespace {

// A single default-constructed settings object supplies the password key to every parse.
const BrioSettings::PasswordKey& Key() {
    static const BrioSettings settings;
    return settings.passwordKey();
}

std::unique_ptr<AviInfo> Parse(const std::vector<uint8_t>& bytes) {
    return aviinfo_parse(bytes.data(), bytes.size(), Key());
}

// A plain recording of 30 frames with a key frame every 10.
TestAviWriter Plain() {
    TestAviWriter w;
    for (int i = 0; i < 30; ++i) {
        w.AddVideo(i % 10 == 0);
    }
    return w;
}

struct OpenCase {
    const char* name;
    std::function<void(TestAviWriter&)> change;
    bool opens;
};

TEST(AviInfo, HeaderRulesDecideWhetherTheFileOpens) {
    // Each case starts from a fresh plain recording, so the changes never add up.
    const OpenCase cases[] = {
        {"plain", [](TestAviWriter&) {}, true},
        {"stop equals start", [](TestAviWriter& w) { w.header.stopTime = w.header.startTime; },
         false},
        {"stop before start", [](TestAviWriter& w) { w.header.stopTime = w.header.startTime - 5; },
         false},
        {"avih of 48 bytes", [](TestAviWriter& w) { w.avihSize = 48; }, false},
        {"avih of 40 bytes", [](TestAviWriter& w) { w.avihSize = 40; }, false},
        {"avih of 56 bytes", [](TestAviWriter& w) { w.avihSize = 56; }, true},
        {"avih under 40 bytes", [](TestAviWriter& w) { w.avihSize = 36; }, true},
        {"no avih first", [](TestAviWriter& w) { w.avihFirst = false; }, true},
    };
    for (const OpenCase& c : cases) {
        TestAviWriter w = Plain();
        c.change(w);
        EXPECT_EQ(Parse(w.Build()) != nullptr, c.opens) << c.name;
    }
}

TEST(AviInfo, ShortOrForeignFilesAreRejected) {
    std::vector<uint8_t> bytes = Plain().Build();
    ASSERT_GE(bytes.size(), 2048u);
    // One byte short of 2048 is refused, so a whole first block is required.
    EXPECT_EQ(Parse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2047)), nullptr);
    std::vector<uint8_t> tiny = bytes;
    tiny.resize(600);  // a valid RIFF header, but under 2048 bytes
    EXPECT_EQ(Parse(tiny), nullptr);
    std::vector<uint8_t> wave = bytes;
    // Neither the "WAVE" form type nor "RIFX" in place of "RIFF" is accepted.
    std::memcpy(wave.data() + 8, "WAVE", 4);
    EXPECT_EQ(Parse(wave), nullptr);
    std::vector<uint8_t> rifx = bytes;
    rifx[3] = 'X';
    EXPECT_EQ(Parse(rifx), nullptr);
    EXPECT_EQ(aviinfo_open("/nonexistent/x.avi", Key()), nullptr);
}

TEST(AviInfo, WithoutHeaderTheLengthComesFromTheVideoCount) {
    TestAviWriter w;
    for (int i = 0; i < 90; ++i) {
        w.AddVideo(i % 30 == 0);
    }
    // An avih under 40 bytes is passed over, so the times come from the 90 frames: a stop of 3, as
    // at 30 frames a second.
    w.avihSize = 36;
    auto info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->header.startTime, 0);
    EXPECT_EQ(info->header.stopTime, 3);
    EXPECT_EQ(info->video.size(), 90u);
}

TEST(AviInfo, IndexKeepsChannelZeroVideoFromTheFrontAndTextFromTheBack) {
    TestAviWriter w;
    w.AddVideo(true);
    // Only the three AddVideo frames should become video entries; "00wb", "01dc" and the 2000-byte
    // "JUNK" chunk are left out.
    w.AddAudio(1);
    w.AddRaw("00wb", std::vector<uint8_t>(10, 0));
    w.AddVideo(false);
    w.AddInfo("$GPRMC,x", 420, 2);
    w.AddRaw("01dc", std::vector<uint8_t>(100, 0));
    w.AddVideo(false);
    w.AddInfo("$GPRMC,y");
    w.AddRaw("JUNK", std::vector<uint8_t>(2000, 0));
    auto info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->video.size(), 3u);
    ASSERT_EQ(info->text.size(), 2u);
    EXPECT_EQ(std::string(info->text[0].id, 4), "02tx");
    EXPECT_EQ(info->text[0].flags, 2u);  // video entries before it
    EXPECT_EQ(info->text[1].flags, 3u);
}

TEST(AviInfo, RecordInfoComesFromAvihOrTheInfoList) {
    // Offset i holds i + 1, so each byte shows which offset of the block it came from.
    std::vector<uint8_t> block(244);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(i + 1);
    }
    {
        TestAviWriter w = Plain();
        // A 200-byte list is expected to fill only the first 187 bytes of info, leaving the rest
        // zero.
        w.behindMovi.push_back(TestAviWriter::InfoList(200, block));
        auto info = Parse(w.Build());
        ASSERT_NE(info, nullptr);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&info->info);
        EXPECT_EQ(bytes[186], 187);
        EXPECT_EQ(bytes[187], 0);
        EXPECT_EQ(bytes[243], 0);
    }
    {
        TestAviWriter w = Plain();
        // A 300-byte list fills all 244 bytes.
        w.behindMovi.push_back(TestAviWriter::InfoList(300, block));
        auto info = Parse(w.Build());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&info->info)[243], 244);
    }
    {
        TestAviWriter w = Plain();
        w.behindMovi.push_back(TestAviWriter::InfoList(100, block));  // too small: ignored
        std::memcpy(w.avihPassword, "abcdefgh", 8);
        auto info = Parse(w.Build());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::memcmp(info->info.password, "abcdefgh", 8), 0);
        EXPECT_EQ(std::memcmp(info->info.licenceId, "ID :", 4), 0);
    }
    {
        // The INFO list behind hdrl overwrites the avih variant.
        TestAviWriter w = Plain();
        std::memcpy(w.avihPassword, "abcdefgh", 8);
        w.behindMovi.push_back(TestAviWriter::InfoList(300, block));
        auto info = Parse(w.Build());
        ASSERT_NE(info, nullptr);
        // Block byte 1 holds 2, so the list's bytes replaced the avih password.
        EXPECT_EQ(info->info.password[0], 2);
    }
}

TEST(AviInfo, PasswordIsDecipheredOnlyWhenProtected) {
    TestAviWriter w = Plain();
    // Parse deciphers with Key(), so that key must match the one used here.
    w.Protect("1234", kDefaultPasswordKey);
    auto info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->Protected());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->info.password)), "1234");

    w.header.protection = 0x0f;  // low nibble only: stored bytes stay
    info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->Protected());
    EXPECT_EQ(std::memcmp(info->info.password, w.avihPassword, 8), 0);
}

TEST(AviInfo, IndexBehindAShortTrailingChunkIsStillLoaded) {
    TestAviWriter w = Plain();
    // The index lies behind a 100-byte chunk, and all 30 entries are still expected.
    w.behindMovi.push_back(TestAviWriter::Junk(100));
    auto info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->video.size(), 30u);
}

TEST(AviInfo, AbsurdSizesStayInsideTheFile) {
    TestAviWriter w = Plain();
    // An index size near 4 GiB is held to the file's end, so the 30 real entries are still read.
    w.indexSizeOverride = 0xfffffff0u;
    auto info = Parse(w.Build());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->video.size(), 30u);

    // A movi list that claims 4 GiB ends the walk; nothing behind it is found.
    std::vector<uint8_t> bytes = Plain().Build();
    auto broken = Parse(bytes);
    ASSERT_NE(broken, nullptr);
    // moviPos points at the list's id, so its size is the next four bytes.
    uint64_t sizeAt = broken->moviPos + 4;
    bytes[sizeAt] = bytes[sizeAt + 1] = bytes[sizeAt + 2] = bytes[sizeAt + 3] = 0xff;
    info = Parse(bytes);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->video.empty());

    // Cut in the middle of movi: no index, but the container still opens.
    bytes = Plain().Build();
    bytes.resize(bytes.size() - 900);
    info = Parse(bytes);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->video.empty());
}

}  // namespace
}  // namespace tv::brio::test
