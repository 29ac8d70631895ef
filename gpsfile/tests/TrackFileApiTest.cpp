// The exported interface, driven as a program drives it, on real files.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "TrackFiles.h"
#include "common/tests/FileSizeLimit.h"
#include "gpssavefile.h"

// Declared with C linkage so this test can call a helper written in C against the same exported
// interface; it gives 0 when the position was written.
extern "C" int WriteOnePositionFromC(int32_t kind, const wchar_t* path);

namespace tv::test {
namespace {

using namespace std::chrono_literals;

// A nonzero value stored in the handle before an open that is meant to fail; finding it unchanged
// afterwards shows that a failed open does not write the output.
constexpr GPSSAVEFILE_HANDLE kUntouched = 12345;

// Long enough for a reader that repeats itself to have done so many times over.
constexpr auto kQuietTime = 300ms;

// Handle 0 never names an open file, so every per-handle call returns 1, while Initialize and
// UnInitialize still succeed.
TEST(TrackFileApi, NullHandleFailsEverywhere) {
    EXPECT_EQ(GPSSAVEFILE_Initialize(), 0);
    _tagAVFILEGPSInfo_S record = Position(1, 1);
    EXPECT_EQ(GPSSAVEFILE_InputGPSData(0, &record, 0), 1);
    EXPECT_EQ(GPSSAVEFILE_CloseSave(0), 1);
    EXPECT_EQ(GPSSAVEFILE_SetGPSDataCB(0, nullptr, &ReadCollector::OnData), 1);
    EXPECT_EQ(GPSSAVEFILE_ReadEnd(0, nullptr, &ReadCollector::OnEnd), 1);
    EXPECT_EQ(GPSSAVEFILE_StartRead(0), 1);
    EXPECT_EQ(GPSSAVEFILE_PauseRead(0), 1);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(0), 1);
    EXPECT_EQ(GPSSAVEFILE_UnInitialize(), 0);
}

TEST(TrackFileApi, OpenRefusesWhatCannotBeAFile) {
    TempFolder folder;
    WriteAll(folder / "plain", "x");
    // Paths that cannot name a new or existing track: empty, a missing parent folder, a parent
    // that is a plain file, the folder itself, and a lone UTF-16 surrogate, which has no UTF-8
    // form.
    const std::wstring bad[] = {
        L"",
        Wide(folder / "missing" / "track.kml"),
        Wide(folder / "plain" / "track.kml"),  // parent is a file
        Wide(folder.Path()),                   // a folder
        Wide(folder.Path()) + L"/bad\xD800name.kml",
    };
    for (int kind : {GPSSAVEFILE_KIND_KML, GPSSAVEFILE_KIND_TEXT}) {
        for (const std::wstring& path : bad) {
            GPSSAVEFILE_HANDLE handle = kUntouched;
            EXPECT_EQ(GPSSAVEFILE_OpenSave(kind, path.c_str(), &handle), 1) << kind;
            EXPECT_EQ(GPSSAVEFILE_OpenRead(kind, path.c_str(), &handle), 1) << kind;
            EXPECT_EQ(handle, kUntouched);
        }
        GPSSAVEFILE_HANDLE handle = kUntouched;
        EXPECT_EQ(GPSSAVEFILE_OpenSave(kind, nullptr, &handle), 1);
        EXPECT_EQ(GPSSAVEFILE_OpenRead(kind, nullptr, &handle), 1);
        EXPECT_EQ(handle, kUntouched);
        // A null handle pointer fails the open even for a writable path or an existing file.
        EXPECT_EQ(GPSSAVEFILE_OpenSave(kind, Wide(folder / "t").c_str(), nullptr), 1);
        EXPECT_EQ(GPSSAVEFILE_OpenRead(kind, Wide(folder / "plain").c_str(), nullptr), 1);
    }
}

TEST(TrackFileApi, UnwritableFolderFailsTheOpen) {
    TempFolder folder;
    // ReadOnly clears the write bits, and as root also sets the immutable flag; the test is
    // skipped when neither can stop this process from writing.
    ReadOnly readOnly(folder.Path());
    if (!readOnly.Active()) {
        GTEST_SKIP() << "cannot take write access away here";
    }
    for (int kind : {GPSSAVEFILE_KIND_KML, GPSSAVEFILE_KIND_TEXT}) {
        GPSSAVEFILE_HANDLE handle = kUntouched;
        EXPECT_EQ(GPSSAVEFILE_OpenSave(kind, Wide(folder / "t").c_str(), &handle), 1);
        EXPECT_EQ(handle, kUntouched);
    }
}

TEST(TrackFileApi, WriteFailuresAreReported) {
    // A full disk: the KML header cannot be written, and a text file loses its sentences.
    GPSSAVEFILE_HANDLE handle = kUntouched;
    // On /dev/full every write fails. The KML open writes its header at once and so fails. The
    // text open writes nothing yet, so it succeeds, and the lost sentences surface at CloseSave.
    EXPECT_EQ(GPSSAVEFILE_OpenSave(GPSSAVEFILE_KIND_KML, L"/dev/full", &handle), 1);
    EXPECT_EQ(handle, kUntouched);
    ASSERT_EQ(GPSSAVEFILE_OpenSave(GPSSAVEFILE_KIND_TEXT, L"/dev/full", &handle), 0);
    _tagAVFILEGPSInfo_S record = Position(1, 1);
    // Only CloseSave is expected to report the failure, whatever this call returns.
    GPSSAVEFILE_InputGPSData(handle, &record, 0);
    EXPECT_EQ(GPSSAVEFILE_CloseSave(handle), 1);
}

// A track that cannot be written whole leaves an older file at the path as it was, and no
// private file beside it; a track written whole replaces it and keeps its permissions.
TEST(TrackFileApi, FailedTrackKeepsTheOlderFile) {
    TempFolder folder;
    const std::string old = "an older track\n";
    for (int kind : {GPSSAVEFILE_KIND_KML, GPSSAVEFILE_KIND_TEXT}) {
        WriteAll(folder / "track", old);
        ASSERT_EQ(::chmod((folder / "track").c_str(), 0640), 0);
        GPSSAVEFILE_HANDLE handle = 0;
        ASSERT_EQ(GPSSAVEFILE_OpenSave(kind, Wide(folder / "track").c_str(), &handle), 0);
        {
            // With the file size limit in force for this block, the thousand records cannot all be
            // written, so the close must report 1.
            const test::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Set());
            _tagAVFILEGPSInfo_S record = Position(10, 20);
            for (int i = 0; i < 1000; ++i) {
                GPSSAVEFILE_InputGPSData(handle, &record, i);
            }
            EXPECT_EQ(GPSSAVEFILE_CloseSave(handle), 1) << kind;
        }
        EXPECT_EQ(ReadAll(folder / "track"), old) << kind;
        // Exactly one entry left in the folder, the older track, shows that the failed write left
        // no private file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                std::filesystem::directory_iterator()),
                  1)
            << kind;

        ASSERT_EQ(GPSSAVEFILE_OpenSave(kind, Wide(folder / "track").c_str(), &handle), 0);
        _tagAVFILEGPSInfo_S record = Position(10, 20);
        GPSSAVEFILE_InputGPSData(handle, &record, 0);
        // After one record and before the close, the path still holds the older content; the new
        // track replaces it only at CloseSave, with mode 0640 kept.
        EXPECT_EQ(ReadAll(folder / "track"), old) << "replaced only when complete";
        EXPECT_EQ(GPSSAVEFILE_CloseSave(handle), 0);
        EXPECT_NE(ReadAll(folder / "track"), old) << kind;
        struct stat st {};
        ASSERT_EQ(::stat((folder / "track").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << kind;
    }
}

TEST(TrackFileApi, InputNeedsARecordAndAWriter) {
    TempFolder folder;
    const std::string original = "$GPRMC,000000,A,3330.0,S,15115.0,E,10.0,90,010170,,*13\r\n";
    WriteAll(folder / "in.txt", original);
    GPSSAVEFILE_HANDLE reader = 0;
    ASSERT_EQ(GPSSAVEFILE_OpenRead(GPSSAVEFILE_KIND_TEXT, Wide(folder / "in.txt").c_str(), &reader),
              0);
    _tagAVFILEGPSInfo_S record = Position(1, 1);
    // A read handle has no writer, so input is refused and the file being read stays byte for byte
    // the same.
    EXPECT_EQ(GPSSAVEFILE_InputGPSData(reader, &record, 0), 1);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader), 0);
    EXPECT_EQ(ReadAll(folder / "in.txt"), original);

    GPSSAVEFILE_HANDLE writer = 0;
    ASSERT_EQ(
        GPSSAVEFILE_OpenSave(GPSSAVEFILE_KIND_TEXT, Wide(folder / "out.txt").c_str(), &writer), 0);
    // A null record is refused; a text track with no records closes cleanly as an empty file,
    // unlike KML, whose header is written on open.
    EXPECT_EQ(GPSSAVEFILE_InputGPSData(writer, nullptr, 0), 1);
    EXPECT_EQ(GPSSAVEFILE_CloseSave(writer), 0);
    EXPECT_EQ(ReadAll(folder / "out.txt"), "");
}

TEST(TrackFileApi, KmlHoldsTheValidPositionsInOrder) {
    TempFolder folder;
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_KML, folder / "t.kml",
                         {Position(-33.5, 151.25), Position(10, 10, 0), Position(51.5, -0.125)}),
              0);
    std::string kml = ReadAll(folder / "t.kml");
    // rfind with position 0 checks for a prefix: a result of 0 means the declaration starts at
    // byte 0, with no byte order mark before it.
    EXPECT_EQ(kml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << "no BOM";
    // Both valid positions sit on one line, in the order written, each followed by a space.
    // Position(10, 10, 0) is missing, as the next check confirms.
    EXPECT_NE(kml.find("\t\t\t<coordinates>\r\n\t\t\t\t151.250000,-33.500000,0 "
                       "-0.125000,51.500000,0 \r\n\t\t\t</coordinates>\r\n"),
              std::string::npos);
    EXPECT_EQ(kml.find("10.000000"), std::string::npos) << "invalid record written";
    EXPECT_TRUE(kml.ends_with("</Document>\r\n</kml>\r\n"));

    // Kind 6 has both bits: KML wins. Kind 0: an empty file.
    ASSERT_EQ(WriteTrack(6, folder / "both", {Position(1, 2)}), 0);
    EXPECT_EQ(ReadAll(folder / "both").rfind("<?xml", 0), 0u);
    ASSERT_EQ(WriteTrack(0, folder / "none", {Position(1, 2)}), 0);
    EXPECT_EQ(ReadAll(folder / "none"), "");
}

TEST(TrackFileApi, TextIsAsciiSentences) {
    TempFolder folder;
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder / "t.txt",
                         {Position(-33.5, 151.25), Position(51.5, -0.125, 0, 1151, 0, 2)}, 0),
              0);
    // The second record is written with V. Its 1151 in mph comes out as 10.0 knots, and its time
    // field is one second after the first.
    EXPECT_EQ(ReadAll(folder / "t.txt"),
              "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*13\r\n"
              "$GPRMC,000001,V,5130.000000000,N,00007.500000000,W,10.0,0,010170,,*34\r\n");
}

TEST(TrackFileApi, CallableFromC) {
    TempFolder folder;
    ASSERT_EQ(WriteOnePositionFromC(GPSSAVEFILE_KIND_TEXT, Wide(folder / "c.txt").c_str()), 0);
    EXPECT_EQ(ReadAll(folder / "c.txt"),
              "$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,010170,,*13\r\n");
}

TEST(TrackFileApi, PathsArriveAsWideTextAndLandAsUtf8) {
    TempFolder folder;
    // The path holds non-ASCII characters; the file must appear under the UTF-8 bytes of those
    // same characters.
    std::wstring path = Wide(folder.Path()) + L"/tr\u0105ck \u6771\u4eac.kml";
    GPSSAVEFILE_HANDLE handle = 0;
    ASSERT_EQ(GPSSAVEFILE_OpenSave(GPSSAVEFILE_KIND_KML, path.c_str(), &handle), 0);
    EXPECT_EQ(GPSSAVEFILE_CloseSave(handle), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "tr\xC4\x85"
                                                        "ck \xE6\x9D\xB1\xE4\xBA\xAC.kml"));
}

TEST(TrackFileApi, RoundTripKeepsSignsAndDeliversEachLineOnce) {
    TempFolder folder;
    const std::vector<_tagAVFILEGPSInfo_S> written = {
        Position(-33.5, 151.25),         Position(51.5, -0.125, 1, 1151, 0, 2),
        Position(-34.6037, -58.3816, 0), Position(35.6895, 139.6917, 1, 0, 359),
        Position(0.0000001, -0.0000001),
    };
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder / "t.txt", written, 1700000000), 0);

    ReadCollector reader;
    ASSERT_TRUE(reader.Open(folder / "t.txt"));
    EXPECT_EQ(GPSSAVEFILE_StartRead(reader.handle), 0);
    ASSERT_TRUE(reader.WaitEnd());
    // Waiting past the end gives any repeated delivery time to show up in the counts below.
    std::this_thread::sleep_for(kQuietTime);

    std::vector<_tagAVFILEGPSInfo_S> read = reader.Records();
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_NEAR(read[i].latitude, written[i].latitude, 1e-9) << i;
        EXPECT_NEAR(read[i].longitude, written[i].longitude, 1e-9) << i;
        EXPECT_EQ(read[i].valid, written[i].valid) << i;
        EXPECT_EQ(read[i].speedUnit, 1) << i;
        EXPECT_EQ(read[i].course, written[i].course) << i;
    }
    // Both sentences carry 10.0 knots, read back as 1852 hundredths of km/h whichever unit each
    // record was written in.
    EXPECT_EQ(read[0].speed, 1852);  // 10.0 knots from km/h
    EXPECT_EQ(read[1].speed, 1852);  // 10.0 knots from mph
    for (int32_t length : reader.Lengths()) {
        EXPECT_EQ(length, 44);
    }
    for (uint64_t time : reader.Times()) {
        EXPECT_EQ(time, 0u);
    }
    auto ends = reader.Ends();
    ASSERT_EQ(ends.size(), 1u) << "one end, however long the reader is left open";
    // The single end callback reports status 0 and the reader's own handle.
    EXPECT_EQ(ends[0].first, 0);
    EXPECT_EQ(ends[0].second, reader.handle);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

TEST(TrackFileApi, ReaderStartsPausedAndPausesAtWill) {
    TempFolder folder;
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder / "t.txt",
                         {Position(1, 1), Position(2, 2), Position(3, 3)}),
              0);
    ReadCollector reader;
    // Pause from inside the first delivery, so the pause lands at a known place.
    reader.afterData = [&reader](GPSSAVEFILE_HANDLE handle) {
        if (reader.Records().size() == 1) {
            GPSSAVEFILE_PauseRead(handle);
        }
    };
    ASSERT_TRUE(reader.Open(folder / "t.txt"));
    // Opened but not started: no record may arrive during the quiet time.
    std::this_thread::sleep_for(kQuietTime);
    EXPECT_TRUE(reader.Records().empty()) << "read before StartRead";

    GPSSAVEFILE_StartRead(reader.handle);
    // Polls for up to about two seconds for the first record. The later quiet time would let
    // further records arrive if the pause taken in the callback did not hold.
    for (int i = 0; i < 200 && reader.Records().empty(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(kQuietTime);
    EXPECT_EQ(reader.Records().size(), 1u);
    EXPECT_TRUE(reader.Ends().empty());

    // Resuming continues after the first record: three in total, not four, so nothing is delivered
    // twice.
    GPSSAVEFILE_StartRead(reader.handle);
    ASSERT_TRUE(reader.WaitEnd());
    EXPECT_EQ(reader.Records().size(), 3u);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

TEST(TrackFileApi, BadLinesAreSkipped) {
    TempFolder folder;
    const std::string good1 = "$GPRMC,000000,A,3330.0,S,15115.0,E,10.0,90,010170,,*13\r\n";
    const std::string good2 = "$GPRMC,000000,A,3330.0,N,15115.0,W,10.0,90,010170,,*1C\r\n";
    std::string text;
    text += "$GPRMC,000000,A,3330.0,S,15115.0,E,10.0,90,010170,,*14\r\n";  // wrong checksum
    text += "$GPRMC,000000,A,3330.0,S,15115.0,E,10.0,90,010170,,\r\n";     // none at all
    text += good1;
    // The good sentence at the end of this line does not save it: the whole line is longer than
    // the window and is skipped.
    text += std::string(3000, 'x') + good1;                 // longer than the window
    text += std::string(1024 - good2.size(), ' ') + good2;  // exactly the window
    text += "garbage\r\n\r\n";
    // The expected records are good1, then the padded good2 (text before '$' is allowed), then
    // this last good2 without its line end: three in all.
    text += good2.substr(0, good2.size() - 2);  // last line without its end
    WriteAll(folder / "t.txt", text);

    ReadCollector reader;
    ASSERT_TRUE(reader.Open(folder / "t.txt"));
    GPSSAVEFILE_StartRead(reader.handle);
    ASSERT_TRUE(reader.WaitEnd());
    std::vector<_tagAVFILEGPSInfo_S> read = reader.Records();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_DOUBLE_EQ(read[0].latitude, -33.5);
    EXPECT_DOUBLE_EQ(read[1].latitude, 33.5);
    EXPECT_DOUBLE_EQ(read[1].longitude, -151.25);
    EXPECT_DOUBLE_EQ(read[2].longitude, -151.25);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

TEST(TrackFileApi, ReadsTheOlderUtf16Text) {
    TempFolder folder;
    // The older format: UTF-16 little-endian after an FF FE mark, each ASCII character followed by
    // a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("$GPRMC,000000,A,3330.000000000,S,15115.000000000,E,10.0,90,"
                              "010170,,*13\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteAll(folder / "t.txt", utf16);
    ReadCollector reader;
    ASSERT_TRUE(reader.Open(folder / "t.txt"));
    GPSSAVEFILE_StartRead(reader.handle);
    ASSERT_TRUE(reader.WaitEnd());
    ASSERT_EQ(reader.Records().size(), 1u);
    EXPECT_DOUBLE_EQ(reader.Records()[0].latitude, -33.5);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

TEST(TrackFileApi, ReadOnlyFileIsReadable) {
    TempFolder folder;
    const auto path = folder / "t.txt";
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, path, {Position(1, 1)}), 0);
    // Reading must not need write access to the file.
    ReadOnly readOnly(path);
    if (!readOnly.Active()) {
        GTEST_SKIP() << "cannot take write access away here";
    }
    ReadCollector reader;
    ASSERT_TRUE(reader.Open(path));
    GPSSAVEFILE_StartRead(reader.handle);
    EXPECT_TRUE(reader.WaitEnd());
    EXPECT_EQ(reader.Records().size(), 1u);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

TEST(TrackFileApi, CloseStopsAReaderMidFile) {
    TempFolder folder;
    // At 2 ms per delivery, a thousand records take at least two seconds, so the close lands while
    // the reader is still inside the file.
    std::vector<_tagAVFILEGPSInfo_S> many(1000, Position(-33.5, 151.25));
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder / "big.txt", many), 0);
    ReadCollector reader;
    // A slow receiver keeps the reader inside the file while it is closed.
    reader.afterData = [](GPSSAVEFILE_HANDLE) { std::this_thread::sleep_for(2ms); };
    ASSERT_TRUE(reader.Open(folder / "big.txt"));
    GPSSAVEFILE_StartRead(reader.handle);
    for (int i = 0; i < 200 && reader.Records().empty(); ++i) {
        std::this_thread::sleep_for(5ms);
    }
    // After the close returns, no callback may run, and no end is delivered for the unfinished
    // file.
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
    size_t atClose = reader.Records().size();
    std::this_thread::sleep_for(kQuietTime);
    EXPECT_EQ(reader.Records().size(), atClose) << "callbacks after close";
    EXPECT_LT(atClose, many.size());
    EXPECT_TRUE(reader.Ends().empty());
}

TEST(TrackFileApi, CloseFromItsOwnCallbackIsRefused) {
    TempFolder folder;
    ASSERT_EQ(WriteTrack(GPSSAVEFILE_KIND_TEXT, folder / "t.txt", {Position(1, 1)}), 0);
    ReadCollector reader;
    int32_t fromCallback = -1;
    // A close from inside the reader's own end callback returns 1; the close from the test thread
    // afterwards succeeds.
    reader.afterEnd = [&fromCallback](GPSSAVEFILE_HANDLE handle) {
        fromCallback = GPSSAVEFILE_CloseRead(handle);
    };
    ASSERT_TRUE(reader.Open(folder / "t.txt"));
    GPSSAVEFILE_StartRead(reader.handle);
    ASSERT_TRUE(reader.WaitEnd());
    EXPECT_EQ(fromCallback, 1);
    EXPECT_EQ(GPSSAVEFILE_CloseRead(reader.handle), 0);
}

}  // namespace
}  // namespace tv::test
