/*
 * Tests the H.264 decoder (CVDECH264) as it draws through CDraw. Each test builds its input with
 * the mkcard encoder, using test-pattern pictures whose frame number can be read back from the
 * decoded picture. It feeds those frames through Decode, then checks which frames yield pictures,
 * the size notifications, whether the display is ready, and the BMP and JPEG captures of the kept
 * picture. SetUp gives every test a fresh CDraw and decoder. Tests that need an X window skip when
 * no display exists; the others run without a window.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/TempFolder.h"
#include "common/tests/FileSizeLimit.h"
#include "display/tests/TestWindow.h"
#include "mkcard/H264Encoder.h"
#include "mkcard/TestPattern.h"
#include "playback/decode/CDraw.h"
#include "playback/decode/CVDECH264.h"

namespace tv {
namespace {

// The type passed to Decode for frames the encoder did not mark as key frames.
constexpr int kPFrame = 1;

struct EncodedFrame {
    int type;
    std::vector<uint8_t> bytes;
};

// Test-pattern pictures numbered from first, one key frame every keyInterval frames.
std::vector<EncodedFrame> EncodeStream(int width, int height, int count, int keyInterval,
                                       uint32_t first = 0) {
    mkcard::H264Settings settings;
    settings.width = width;
    settings.height = height;
    settings.keyInterval = keyInterval;
    mkcard::H264Encoder encoder(settings);
    std::vector<EncodedFrame> frames;
    for (int i = 0; i < count; ++i) {
        mkcard::YuvPicture picture(width, height);
        // Paints the number first + i into the picture so KeptFrameNumber can tell which frame the
        // decoder kept. For example, first = 100 and i = 2 gives frame 102.
        mkcard::TestPattern::Paint(picture, {0, 0, width, height}, 0, first + i);
        mkcard::AccessUnit unit = encoder.Encode(picture);
        // The type comes from the encoder's own key flag, not from i, which is why tests assert
        // where the key frames fall.
        frames.push_back({unit.key ? CVDEC::kKeyFrame : kPFrame, std::move(unit.bytes)});
    }
    return frames;
}

// One key frame of a picture whose top half is black and bottom half white.
EncodedFrame EncodeHalves(int width, int height) {
    mkcard::H264Settings settings;
    settings.width = width;
    settings.height = height;
    // A low CRF keeps the decoded halves close to 16 and 235, so the later thresholds of 25 and
    // 230 hold.
    settings.crf = 10;
    mkcard::H264Encoder encoder(settings);
    mkcard::YuvPicture picture(width, height);
    // Half of the luma plane is half the rows. At 352x288 that is 50688 samples, so the top 144
    // rows are black.
    const auto half = static_cast<std::ptrdiff_t>(picture.y.size() / 2);
    std::fill(picture.y.begin(), picture.y.begin() + half, 16);
    std::fill(picture.y.begin() + half, picture.y.end(), 235);
    // Chroma 128 is neutral, so the picture is grey-scale and each BMP or JPEG channel follows
    // luma.
    std::fill(picture.u.begin(), picture.u.end(), 128);
    std::fill(picture.v.begin(), picture.v.end(), 128);
    return {CVDEC::kKeyFrame, encoder.Encode(picture).bytes};
}

std::optional<uint32_t> KeptFrameNumber(CVDEC& decoder) {
    std::optional<uint32_t> number;
    // number stays empty if the callback never runs.
    decoder.WithPicture([&](const YuvView& p) {
        number = mkcard::TestPattern::ReadFrameNumber(p.y, p.width, {0, 0, p.width, p.height});
    });
    return number;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more is
    // not shifted into the sign bit of an int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class VideoDecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This must run before CDraw is constructed, because the variable is set for the CDraw
        // created on the next line.
        setenv("TARNVIEW_DISPLAY", "x11", 1);  // software ports: no GL context needed
        draw_ = std::make_unique<CDraw>();
        ASSERT_TRUE(draw_->IsOpen());
        decoder_ = std::make_unique<CVDECH264>(draw_.get());
        // Records every notification in order, so tests can compare the whole list and catch
        // repeats.
        decoder_->SetSizeNotify([this](int w, int h) { notified_.emplace_back(w, h); });
    }
    void TearDown() override {
        // The decoder goes first because it holds draw_.get() as a raw pointer.
        decoder_.reset();
        draw_.reset();
    }
    // Decodes every frame; returns how many produced a picture.
    int DecodeAll(const std::vector<EncodedFrame>& frames) {
        int pictures = 0;
        for (const EncodedFrame& f : frames) {
            pictures +=
                decoder_->Decode(f.type, f.bytes.data(), static_cast<int>(f.bytes.size()), 1000);
        }
        return pictures;
    }
    void ShowOnWindow(test::TestWindow& window) {
        ASSERT_TRUE(window.Valid());
        // SetHwnd returns 0 when it takes the window.
        ASSERT_EQ(draw_->SetHwnd(window.Id()), 0);
    }

    TempFolder folder_;
    std::unique_ptr<CDraw> draw_;
    std::unique_ptr<CVDECH264> decoder_;
    std::vector<std::pair<int, int>> notified_;
};

TEST_F(VideoDecoderTest, FramesBeforeTheFirstKeyFrameShowAndPostNothing) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    test::TestWindow window(352, 288);
    ShowOnWindow(window);
    // Frames 0..19 with key frames at 0 and 10; start at frame 5 as a seek without key would.
    const std::vector<EncodedFrame> stream = EncodeStream(352, 288, 20, 10);
    // The encoder decides key positions, so the test checks that frame 10 really is one before
    // relying on it.
    ASSERT_EQ(stream[10].type, CVDEC::kKeyFrame);
    const std::vector<EncodedFrame> beforeKey(stream.begin() + 5, stream.begin() + 10);
    // Frames 5..9 depend on key frame 0, which is never given, so none of them yields a picture.
    EXPECT_EQ(DecodeAll(beforeKey), 0);
    EXPECT_TRUE(notified_.empty());
    EXPECT_FALSE(decoder_->DisplayReady());
    // With no kept picture, the capture fails and creates no file.
    EXPECT_FALSE(decoder_->CaptureBMP((folder_ / "none.bmp").string()));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "none.bmp"));
    // Starting at -1 shows that GetPictureSize really writes 0 rather than leaving the values
    // alone.
    int width = -1, height = -1;
    decoder_->GetPictureSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    const std::vector<EncodedFrame> fromKey(stream.begin() + 10, stream.end());
    // Frames 10..19 all decode, so the kept picture is frame 19.
    EXPECT_EQ(DecodeAll(fromKey), 10);
    // Ten pictures give exactly one notification, so notifications follow size changes, not
    // pictures.
    EXPECT_EQ(notified_, (std::vector<std::pair<int, int>>{{352, 288}}));
    EXPECT_TRUE(decoder_->DisplayReady());
    EXPECT_EQ(KeptFrameNumber(*decoder_), 19u);
    decoder_->GetPictureSize(&width, &height);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
}

TEST_F(VideoDecoderTest, SizeChangeOnKeyFrameReinitialisesThePort) {
    if (!test::HaveDisplay()) {
        GTEST_SKIP() << "no X display";
    }
    test::TestWindow window(704, 576);
    ShowOnWindow(window);
    EXPECT_EQ(DecodeAll(EncodeStream(352, 288, 3, 25)), 3);
    // A new encoder starts with a key frame at the new size, numbered 100..102, so the kept
    // picture is 102.
    EXPECT_EQ(DecodeAll(EncodeStream(704, 576, 3, 25, 100)), 3);
    EXPECT_EQ(notified_, (std::vector<std::pair<int, int>>{{352, 288}, {704, 576}}));
    EXPECT_TRUE(decoder_->DisplayReady());
    EXPECT_EQ(KeptFrameNumber(*decoder_), 102u);
    int width = 0, height = 0;
    decoder_->GetPictureSize(&width, &height);
    EXPECT_EQ(width, 704);
    EXPECT_EQ(height, 576);

    // The port draws the new size: the window's lower right quarter shows the picture.
    decoder_->Redraw();
    // The colour the test treats as the window's undrawn background.
    const uint32_t background = 0xFF00FF;
    // Pixel (600, 500) of the 704x576 window is covered only when the port draws at the new size.
    EXPECT_GT(test::ColourDistance(window.Pixel(600, 500), background), 16);
}

TEST_F(VideoDecoderTest, WithoutWindowPicturesAreKeptButNothingIsShown) {
    // Window 0: every draw fails, so the port is released again after each key frame.
    const std::vector<EncodedFrame> stream = EncodeStream(352, 288, 6, 25);
    EXPECT_EQ(DecodeAll(stream), 6);
    EXPECT_FALSE(decoder_->DisplayReady());
    // Decoding still keeps the last picture, frame 5, even though nothing could be shown.
    EXPECT_EQ(KeptFrameNumber(*decoder_), 5u);
    decoder_->Redraw();  // nothing to draw on: no effect, no crash
}

TEST_F(VideoDecoderTest, CorruptFramesAreSurvivedWithoutANewPicture) {
    const std::vector<EncodedFrame> stream = EncodeStream(352, 288, 3, 25);
    ASSERT_EQ(DecodeAll(stream), 3);
    std::vector<uint8_t> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i) {
        // Fills the buffer with repeatable bytes; i * 37 + 11 wraps modulo 256.
        garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    const std::vector<std::vector<uint8_t>> corrupt = {
        garbage,
        {0, 0, 0, 1, 0x41},                                       // a cut slice header
        {stream[1].bytes.begin(), stream[1].bytes.begin() + 20},  // a truncated P-frame
    };
    for (const auto& bytes : corrupt) {
        // Results are ignored: these calls only need to return without crashing.
        decoder_->Decode(kPFrame, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    // A null, empty input yields no picture.
    EXPECT_FALSE(decoder_->Decode(kPFrame, nullptr, 0, 0));
    // The picture kept before the corrupt input, frame 2, is still the one held.
    EXPECT_EQ(KeptFrameNumber(*decoder_), 2u);
}

TEST_F(VideoDecoderTest, BmpOfTheKeptPictureIsBottomRowFirst) {
    const EncodedFrame frame = EncodeHalves(352, 288);
    ASSERT_TRUE(
        decoder_->Decode(frame.type, frame.bytes.data(), static_cast<int>(frame.bytes.size()), 0));
    const std::filesystem::path path = folder_ / "shot.bmp";
    ASSERT_TRUE(decoder_->CaptureBMP(path.string()));
    const std::vector<uint8_t> bmp = ReadAll(path);
    // 352 pixels * 3 bytes = 1056 per row, already a multiple of 4; 54 + 1056 * 288 = 304182.
    ASSERT_EQ(bmp.size(), 304182u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le32(bmp, 2), 304182u);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), 352u);
    // A positive height means rows are stored bottom-up.
    EXPECT_EQ(Le32(bmp, 22), 288u);
    EXPECT_EQ(bmp[26] | (bmp[27] << 8), 1);
    EXPECT_EQ(bmp[28] | (bmp[29] << 8), 24);
    // Compression 0 is uncompressed RGB; 24 bits per pixel at one plane.
    EXPECT_EQ(Le32(bmp, 30), 0u);
    EXPECT_EQ(Le32(bmp, 34), 1056u * 288u);
    // Resolution and palette fields, bytes 38..53, are all zero.
    for (size_t at = 38; at < 54; ++at) {
        EXPECT_EQ(bmp[at], 0) << at;
    }
    // The first stored row is the picture's white bottom row, the last its black top row.
    const size_t lastRow = 54 + 1056u * 287;
    // A stride of 97 samples blue, green and red bytes of pixels across the row.
    for (size_t x = 0; x < size_t{352} * 3; x += 97) {
        EXPECT_GT(bmp[54 + x], 230) << x;
        EXPECT_LT(bmp[lastRow + x], 25) << x;
    }
}

TEST_F(VideoDecoderTest, BmpRowsArePaddedToFourBytes) {
    // 350 pixels need 1050 bytes a row, stored in 1052.
    const int width = 350, height = 4;
    const size_t luma = size_t{width} * height;
    // u and v have a quarter of the luma samples, as in 4:2:0.
    std::vector<uint8_t> y(luma, 235), u(luma / 4, 128), v(u);
    const std::filesystem::path path = folder_ / "odd.bmp";
    ASSERT_TRUE(
        PictureSnapshot::WriteBmp(path.string(), {y.data(), u.data(), v.data(), width, height}));
    const std::vector<uint8_t> bmp = ReadAll(path);
    ASSERT_EQ(bmp.size(), 54u + 1052u * 4u);
    EXPECT_EQ(Le32(bmp, 34), 1052u * 4u);
    for (int row = 0; row < height; ++row) {
        const size_t start = 54 + 1052u * row;
        // Byte 1049 is the last colour byte of pixel 349; bytes 1050 and 1051 are zero padding.
        EXPECT_GT(bmp[start + 1049], 230);
        EXPECT_EQ(bmp[start + 1050], 0);
        EXPECT_EQ(bmp[start + 1051], 0);
    }
    // A write into a folder that does not exist fails.
    EXPECT_FALSE(PictureSnapshot::WriteBmp((folder_ / "no" / "such.bmp").string(),
                                           {y.data(), u.data(), v.data(), width, height}));
}

// A capture that the disk cannot take whole fails and leaves the older file under its name.
TEST_F(VideoDecoderTest, FailedCaptureKeepsTheFileThatWasThere) {
    const int width = 352, height = 288;
    const size_t luma = size_t{width} * height;
    std::vector<uint8_t> y(luma, 200), u(luma / 4, 90), v(luma / 4, 160);
    const YuvView picture{y.data(), u.data(), v.data(), width, height};
    struct Case {
        const char* name;
        bool (*write)(const std::string&, const YuvView&);
    };
    {
        // Less than a JPEG's own tables: both writes run out of room.
        const test::FileSizeLimit limit(256);
        // Without the limit in force, the writes could succeed and the test would prove nothing.
        ASSERT_TRUE(limit.Set());
        for (const Case& c : {Case{"old.bmp", &PictureSnapshot::WriteBmp},
                              Case{"old.jpg", &PictureSnapshot::WriteJpeg}}) {
            const std::filesystem::path path = folder_ / c.name;
            // The older file whose content must survive the failed write.
            std::ofstream(path) << "evidence";
            EXPECT_FALSE(c.write(path.string(), picture)) << c.name;
            std::ifstream in(path);
            const std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, "evidence") << c.name;
        }
    }
    // The limit is lifted when its block ends; the listing then shows that no temporary or partial
    // file was left beside the two.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"old.bmp", "old.jpg"}));
}

TEST_F(VideoDecoderTest, JpegDecodesBackToThePicture) {
    // Before any decode there is no picture, so capture fails and writes nothing.
    EXPECT_FALSE(decoder_->CaptureJPEG((folder_ / "none.jpg").string()));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "none.jpg"));
    const EncodedFrame frame = EncodeHalves(352, 288);
    ASSERT_TRUE(
        decoder_->Decode(frame.type, frame.bytes.data(), static_cast<int>(frame.bytes.size()), 0));
    const std::filesystem::path path = folder_ / "shot.jpg";
    ASSERT_TRUE(decoder_->CaptureJPEG(path.string()));
    // A missing folder makes the capture fail.
    EXPECT_FALSE(decoder_->CaptureJPEG((folder_ / "no" / "such.jpg").string()));

    const std::vector<uint8_t> jpeg = ReadAll(path);
    ASSERT_GT(jpeg.size(), 2u);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    // Asks libjpeg for RGB output whatever colour space the file stores.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    ASSERT_EQ(cinfo.output_width, 352u);
    ASSERT_EQ(cinfo.output_height, 288u);
    ASSERT_EQ(cinfo.output_components, 3);
    std::vector<uint8_t> rgb(size_t{352} * 288 * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline lands at its row offset, output_scanline * 1056 bytes.
        JSAMPROW row = rgb.data() + size_t{352} * 3 * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Top row first: black at the top, white at the bottom.
    EXPECT_LT(rgb[(size_t{10} * 352 + 100) * 3], 25);
    EXPECT_GT(rgb[(size_t{280} * 352 + 100) * 3], 230);
}

}  // namespace
}  // namespace tv
