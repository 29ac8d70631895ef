/*
 * Exercises the WavePort audio output through its C entry points, with SDL's disk driver writing
 * every played byte to a temporary file that the tests read back. SetUp opens a port for 16-bit
 * mono 8000 Hz PCM with 1280-byte buffers and registers Fill. Fill writes either its call number
 * into every byte or one fixed sample, so each buffer in the file can be matched to the call that
 * produced it. NewFile must run before AVSHOW_WVPlayWave, because the device reads
 * SDL_DISKAUDIOFILE when it opens. TearDown closes the port and removes every file NewFile named.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "avshow.h"
#include "display/WavePort.h"

namespace tv {
namespace {

// 1280 bytes is 640 samples of 16-bit mono, or 80 ms at 8000 Hz. The same size goes to
// AVSHOW_WVSetWaveFormat, so each buffer in the file lines up with one fill.
constexpr int kBuffer = 1280;
// The byte the tests expect in every buffer that carries no callback data.
constexpr uint8_t kFiller = 0x64;

// What the fill callback does, and what it has seen.
struct Source {
    // Atomic because Fill runs on the audio thread while the test polls the count.
    std::atomic<int> calls{0};
    // Once the call count passes this, Fill returns 0. The default is far beyond what any test
    // reaches.
    int fullCalls = 1 << 30;  // calls that deliver a whole buffer
    int16_t sample = 0;       // 0: byte pattern call number; else this 16-bit sample
    // Size of the latest request, compared with kBuffer after playing.
    std::atomic<int> sizeSeen{0};
};

// The callback given to AVSHOW_WVSetWriteWaveCB. It counts the call, then returns 0 once past
// fullCalls; otherwise it fills all size bytes and returns size. In byte mode the call number is
// truncated to a byte, so call 3 fills every byte with 0x03.
int32_t Fill(uint8_t* buffer, int32_t size, void* user) {
    auto* s = static_cast<Source*>(user);
    const int call = ++s->calls;
    s->sizeSeen = size;
    if (call > s->fullCalls) {
        return 0;
    }
    if (s->sample != 0) {
        // Writes little-endian: 10000 (0x2710) becomes 0x10 then 0x27. An odd last byte is left
        // untouched.
        for (int i = 0; i + 1 < size; i += 2) {
            buffer[i] = static_cast<uint8_t>(s->sample & 0xFF);
            buffer[i + 1] = static_cast<uint8_t>((s->sample >> 8) & 0xFF);
        }
    } else {
        std::memset(buffer, call, static_cast<size_t>(size));
    }
    return size;
}

class WavePortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL's disk driver writes the output to a file instead of a sound device, so the tests
        // need no audio hardware.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // A short pause per device buffer keeps the file small and the timing relaxed.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        ASSERT_EQ(AVSHOW_WVOpenWave(&port_), 0);
        // Tag 1 is PCM. Block align and byte rate follow from one 16-bit channel at 8000 Hz: 2
        // bytes per frame and 16000 bytes per second.
        format_.wFormatTag = 1;
        format_.nChannels = 1;
        format_.nSamplesPerSec = 8000;
        format_.wBitsPerSample = 16;
        format_.nBlockAlign = 2;
        format_.nAvgBytesPerSec = 16000;
        ASSERT_EQ(AVSHOW_WVSetWaveFormat(port_, &format_, kBuffer), 0);
        ASSERT_EQ(AVSHOW_WVSetWriteWaveCB(port_, &source_, Fill), 0);
    }
    void TearDown() override {
        if (port_ != nullptr) {
            EXPECT_EQ(AVSHOW_WVCloseWave(port_), 0);
        }
        for (const std::string& f : files_) {
            (void)std::remove(f.c_str());  // a test may not have written it
        }
    }

    std::string NewFile() {
        // The index into files_ keeps the names distinct when one test starts the device more than
        // once.
        std::string f = ::testing::TempDir() + "lumen_wave_" + std::to_string(files_.size()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
        files_.push_back(f);
        // The disk driver reads this when the device opens, so it must be set before play.
        setenv("SDL_DISKAUDIOFILE", f.c_str(), 1);
        return f;
    }
    bool WaitCalls(int n) {
        // Polls at most 1000 times with 5 ms sleeps, about five seconds, before giving up.
        for (int i = 0; i < 1000 && source_.calls < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return source_.calls >= n;
    }
    // The bytes played, without the silence an SDL device plays before it is unpaused.
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
        size_t start = 0;
        // Stops at the first nonzero byte, so played data must not begin with 0. kFiller and the
        // low byte of 10000 are both nonzero.
        while (start < data.size() && data[start] == 0) {
            ++start;
        }
        data.erase(data.begin(), data.begin() + static_cast<long>(start));
        return data;
    }
    // The byte that fills buffer number i of the file, or -1 when the buffer is not uniform.
    static int BufferByte(const std::vector<uint8_t>& data, size_t i) {
        // Returns -2 once buffer i would run past the end, so the loops that walk the file stop
        // there.
        const size_t at = i * kBuffer;
        if (at + kBuffer > data.size()) {
            return -2;
        }
        for (size_t k = at; k < at + kBuffer; ++k) {
            if (data[k] != data[at]) {
                return -1;
            }
        }
        return data[at];
    }
    // The handle is the address of the WavePort, so a cast reaches its state.
    uint8_t State() const { return static_cast<WavePort*>(port_)->State(); }

    AVSHOW_HANDLE port_ = nullptr;
    WAVEFORMATEX format_{};
    Source source_;
    std::vector<std::string> files_;
};

TEST_F(WavePortTest, CallbackBytesReachTheDeviceAfterTwoFillerBuffers) {
    // Calls 1 to 5 fill whole buffers; every later call returns 0.
    source_.fullCalls = 5;
    const std::string file = NewFile();
    ASSERT_EQ(AVSHOW_WVPlayWave(port_), 0);
    EXPECT_EQ(State(), WavePort::kPlaying);
    ASSERT_TRUE(WaitCalls(14));
    ASSERT_EQ(AVSHOW_WVStopWave(port_), 0);
    EXPECT_EQ(State(), WavePort::kIdle);
    // Every request was for one whole buffer of kBuffer bytes.
    EXPECT_EQ(source_.sizeSeen, kBuffer);

    const std::vector<uint8_t> data = Read(file);
    // Two fresh buffers, five full fills in order, four short fills that replay the older
    // contents of their buffer, then filler.
    const int expected[] = {kFiller, kFiller, 1, 2, 3, 4, 5, 4, 5, 4, 5, kFiller, kFiller};
    // Traced: indices 0 and 1 are filler, 2 to 6 hold calls 1 to 5, 7 to 10 alternate 4 and 5, and
    // 11 and 12 are filler again.
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(BufferByte(data, i), expected[i]) << "buffer " << i;
    }
}

TEST_F(WavePortTest, CallbackThatDeliversNothingGivesFillerOnly) {
    // Every call returns 0, so no call's bytes may appear in the file.
    source_.fullCalls = 0;
    const std::string file = NewFile();
    AVSHOW_WVPlayWave(port_);
    ASSERT_TRUE(WaitCalls(8));
    AVSHOW_WVStopWave(port_);
    const std::vector<uint8_t> data = Read(file);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(BufferByte(data, i), kFiller) << "buffer " << i;
    }
}

TEST_F(WavePortTest, PausePlaysFillerWithoutCallingBack) {
    const std::string file = NewFile();
    AVSHOW_WVPlayWave(port_);
    ASSERT_TRUE(WaitCalls(3));
    // While paused the device keeps playing filler and makes no callbacks.
    AVSHOW_WVPauseWave(port_, 1);
    // A refill that read the flag just before it changed may still be finishing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The count after the settling sleep; it must not grow during the next 100 ms.
    const int pausedAt = source_.calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(source_.calls, pausedAt);
    AVSHOW_WVPauseWave(port_, 0);
    ASSERT_TRUE(WaitCalls(pausedAt + 3));
    AVSHOW_WVStopWave(port_);

    // Somewhere after the first callback data there is a run of filler, then data again.
    const std::vector<uint8_t> data = Read(file);
    // Starts past the two filler buffers that open every run, then walks the call-number buffers
    // up to the first filler. A negative BufferByte also ends the walk.
    size_t i = 2;
    while (BufferByte(data, i) >= 0 && BufferByte(data, i) != kFiller) {
        ++i;
    }
    EXPECT_EQ(BufferByte(data, i), kFiller);
    size_t fillers = 0;
    while (BufferByte(data, i) == kFiller) {
        ++fillers;
        ++i;
    }
    // At least four filler buffers must separate the data played before and after the pause.
    EXPECT_GE(fillers, 4U);
    // A positive value means a uniform buffer of call data follows; -1 or -2 fails.
    EXPECT_GT(BufferByte(data, i), 0);
}

TEST_F(WavePortTest, StopAndStartCycles) {
    // Stop on an idle port is accepted and changes nothing.
    AVSHOW_WVStopWave(port_);  // idle: nothing happens
    EXPECT_EQ(State(), WavePort::kIdle);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const std::string file = NewFile();
        // Calls so far, so the first data buffer of this cycle holds the byte before + 1.
        const int before = source_.calls;
        AVSHOW_WVPlayWave(port_);
        AVSHOW_WVPlayWave(port_);  // already playing: nothing happens
        EXPECT_EQ(State(), WavePort::kPlaying);
        ASSERT_TRUE(WaitCalls(before + 3));
        AVSHOW_WVStopWave(port_);
        EXPECT_EQ(State(), WavePort::kIdle);
        const std::vector<uint8_t> data = Read(file);
        // Every start begins with fresh filler buffers.
        EXPECT_EQ(BufferByte(data, 0), kFiller) << cycle;
        EXPECT_EQ(BufferByte(data, 1), kFiller) << cycle;
        EXPECT_EQ(BufferByte(data, 2), before + 1) << cycle;
    }
}

TEST_F(WavePortTest, VolumeScalesSamplesOnlyWhilePlaying) {
    source_.sample = 10000;
    // Set while idle, so the level checked below is still 0xFFFF, full scale.
    AVSHOW_WVSetVolume(port_, 10);  // before start: not kept
    const std::string file = NewFile();
    AVSHOW_WVPlayWave(port_);
    ASSERT_TRUE(WaitCalls(4));
    EXPECT_EQ(static_cast<WavePort*>(port_)->VolumeLevel(), 0xFFFFU);
    AVSHOW_WVSetVolume(port_, 50);
    // This matches 65535 * 50 / 100 in integer arithmetic: 32767.5 held as 32767.
    EXPECT_EQ(static_cast<WavePort*>(port_)->VolumeLevel(), 32767U);
    const int at = source_.calls;
    ASSERT_TRUE(WaitCalls(at + 4));
    AVSHOW_WVStopWave(port_);

    const std::vector<uint8_t> data = Read(file);
    bool full = false;
    bool half = false;
    // Reads the file as little-endian 16-bit samples, starting at its first nonzero byte.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto s = static_cast<int16_t>(data[i] | (data[i + 1] << 8));
        full = full || s == 10000;
        // 10000 * 32767 / 65535 is 4999 in integer arithmetic.
        half = half || s == 10000 * 32767 / 65535;
        // Only five values may appear: the sample at full and half level, the filler pair 0x6464
        // (25700) at full and half level (12849), and silence.
        ASSERT_TRUE(s == 10000 || s == 10000 * 32767 / 65535 || s == 0x6464 ||
                    s == 0x6464 * 32767 / 65535 || s == 0)
            << "sample " << s << " at " << i;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(half);
}

TEST_F(WavePortTest, UnplayableFormatOrDeviceLeavesThePortIdle) {
    WAVEFORMATEX odd = format_;
    odd.wBitsPerSample = 24;
    // Play still reports 0 for a format it cannot open; only the state shows that nothing started.
    AVSHOW_WVSetWaveFormat(port_, &odd, kBuffer);
    EXPECT_EQ(AVSHOW_WVPlayWave(port_), 0);
    EXPECT_EQ(State(), WavePort::kIdle);

    // A buffer size no recording can mean is refused without trying to allocate it.
    AVSHOW_WVSetWaveFormat(port_, &format_, 0x7FFFFFFF);
    EXPECT_EQ(AVSHOW_WVPlayWave(port_), 0);
    EXPECT_EQ(State(), WavePort::kIdle);
    // A negative size is refused the same way.
    AVSHOW_WVSetWaveFormat(port_, &format_, -5);
    EXPECT_EQ(AVSHOW_WVPlayWave(port_), 0);
    EXPECT_EQ(State(), WavePort::kIdle);

    // A second port whose device open is tried while the driver name is unknown, so only the
    // device open fails.
    AVSHOW_HANDLE other = nullptr;
    ASSERT_EQ(AVSHOW_WVOpenWave(&other), 0);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AVSHOW_WVSetWaveFormat(other, &format_, kBuffer);
    EXPECT_EQ(AVSHOW_WVPlayWave(other), 0);
    EXPECT_EQ(static_cast<WavePort*>(other)->State(), WavePort::kIdle);
    EXPECT_EQ(AVSHOW_WVCloseWave(other), 0);
    // Restored so that TearDown and later tests use the disk driver again.
    setenv("SDL_AUDIODRIVER", "disk", 1);
}

// Each entry point returns 1 for a null handle or a null out-pointer.
TEST(WavePortInterface, NullHandlesAreRefused) {
    EXPECT_EQ(AVSHOW_WVOpenWave(nullptr), 1);
    EXPECT_EQ(AVSHOW_WVSetWaveFormat(nullptr, nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_WVSetWriteWaveCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AVSHOW_WVPlayWave(nullptr), 1);
    EXPECT_EQ(AVSHOW_WVStopWave(nullptr), 1);
    EXPECT_EQ(AVSHOW_WVPauseWave(nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_WVSetVolume(nullptr, 1), 1);
    EXPECT_EQ(AVSHOW_WVCloseWave(nullptr), 1);
}

}  // namespace
}  // namespace tv
