/*
 * Measures the Camera content of the video track at 704x576. Encode pulls one access unit per
 * frame from VideoTrack and files its size under key or predicted by its flag. It then feeds the
 * unit to FFmpeg's H.264 decoder and reads back the frame number painted into the decoded luma
 * plane. The test runs Encode twice, with key frame weight 0 and 6, and checks the bitrate, the
 * key-to-predicted size ratio, how much the heavy key frames grow, and that every frame shows its
 * own index.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

#include "common/FfmpegPtr.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/TestPattern.h"
#include "mkcard/VideoTrack.h"

namespace mkcard {
namespace {

// Sizes are kept in encode order, split by each unit's key flag; counters has one entry per packet
// sent, empty when that packet gave no picture.
struct Sizes {
    std::vector<size_t> key;
    std::vector<size_t> predicted;
    std::vector<std::optional<uint32_t>> counters;  // read back from the decoded pictures
};

// Encodes seconds of a 704x576 camera and decodes every frame again with FFmpeg.
Sizes Encode(double keyFrameWeight, int seconds) {
    RecordingPlan plan;
    plan.width = 704;
    plan.height = 576;
    plan.seconds = seconds;
    plan.content = VideoContent::Camera;
    plan.keyFrameWeight = keyFrameWeight;
    VideoTrack track(plan);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    tv::CodecContextPtr context(avcodec_alloc_context3(codec));
    tv::FramePtr frame(av_frame_alloc());
    tv::PacketPtr packet(av_packet_alloc());
    EXPECT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);
    Sizes sizes;
    for (int n = 0; n < seconds * plan.fps; ++n) {
        AccessUnit unit = track.NextFrame();
        (unit.key ? sizes.key : sizes.predicted).push_back(unit.bytes.size());
        // FFmpeg needs AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes past a packet's data; the size
        // set below leaves them out, so the decoder sees only the unit itself.
        unit.bytes.resize(unit.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = unit.bytes.data();
        packet->size = static_cast<int>(unit.bytes.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        EXPECT_EQ(avcodec_send_packet(context.get(), packet.get()), 0);
        std::optional<uint32_t> counter;
        // Only the last picture this packet releases is kept; with any decoder delay this packet's
        // counter stays empty, which the counters[n] == n check below catches.
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            counter = TestPattern::ReadFrameNumber(frame->data[0], frame->linesize[0],
                                                   {0, 0, frame->width, frame->height});
        }
        sizes.counters.push_back(counter);
    }
    return sizes;
}

size_t Mean(const std::vector<size_t>& v) {
    // Integer mean in bytes, and 0 for an empty list so nothing divides by zero.
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), size_t{0}) / v.size();
}

// Camera content costs what a recorder's video costs: about 1.2 Mbit/s at 704x576, key frames
// many times a predicted frame, heavier still when asked; every picture still says its number.
TEST(CameraContentTest, RealisticBitrateLargeKeyFramesAndLegibleCounters) {
    const Sizes normal = Encode(0, 3);
    const Sizes heavy = Encode(6, 3);
    ASSERT_EQ(normal.key.size(), 3u);
    const size_t total =
        std::accumulate(normal.key.begin(), normal.key.end(), size_t{0}) +
        std::accumulate(normal.predicted.begin(), normal.predicted.end(), size_t{0});
    // Bytes to kbit/s over three seconds: 450000 bytes give 450000 * 8 / 3 / 1000 = 1200.
    const double kbps = static_cast<double>(total) * 8 / 3 / 1000;
    std::printf("camera: %.0f kbit/s, key %zu B, predicted %zu B; heavy key %zu B\n", kbps,
                Mean(normal.key), Mean(normal.predicted), Mean(heavy.key));
    EXPECT_GT(kbps, 800);
    EXPECT_LT(kbps, 1800);
    EXPECT_GT(Mean(normal.key), 4 * Mean(normal.predicted));
    EXPECT_GT(Mean(heavy.key), 3 * Mean(normal.key) / 2);
    EXPECT_GE(*std::max_element(heavy.key.begin(), heavy.key.end()), 100000u);
    for (const Sizes* sizes : {&normal, &heavy}) {
        for (size_t n = 0; n < sizes->counters.size(); ++n) {
            // An empty optional never equals n, so a frame that decoded to nothing or to
            // unreadable digits fails here.
            EXPECT_EQ(sizes->counters[n], n) << "frame " << n;
        }
    }
}

}  // namespace
}  // namespace mkcard
