/*
 * Wraps one xvidcore encoder handle. The library is set up once per process, and Create opens a
 * handle with fixed timing and key-frame settings. Encode turns one I420 picture into one MPEG-4
 * frame. Destroy, which Create and the destructor also run, releases the handle. Encode checks the
 * caller's buffer against MaxFrameBytes before each call, because the encoder is given no output
 * limit.
 */
#include "playback/convert/CXvidEncore.h"

#include <xvid.h>

#include <cmath>
#include <mutex>

namespace tv {

namespace {

struct Preset {
    int motion;
    int vop;
};
// Indexed by kQualityPreset; the static_assert keeps the table at seven entries, so that index
// stays in range.
constexpr Preset kPresets[] = {{0, 0},     {1, 0},      {17, 2},     {83, 6},
                               {12371, 6}, {12371, 14}, {15443, 142}};
static_assert(sizeof kPresets / sizeof kPresets[0] == 7);

constexpr int kBQuantRatio = 150;
constexpr int kBQuantOffset = 100;
constexpr int kRateBaseScale = 1001;

// One macroblock: six blocks of 64 coefficients in 30-bit escape codes, plus its header and
// four motion vectors.
constexpr size_t kMacroblockBytes = 6 * 64 * 30 / 8 + 64;
constexpr size_t kHeaderBytes = 4096;

}  // namespace

bool CXvidEncore::InitLibrary() {
    static std::once_flag once;
    static bool ready = false;
    // Runs once even when first calls come at the same time; a failed set-up is remembered and
    // never retried, so every later call returns false.
    std::call_once(once, [] {
        xvid_gbl_init_t init{};
        init.version = kVersion;
        ready = xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr) >= 0;
    });
    return ready;
}

size_t CXvidEncore::MaxFrameBytes(int width, int height) {
    if (width <= 0 || height <= 0) {
        return kHeaderBytes;
    }
    // Counts whole 16 x 16 macroblocks, rounding partial ones up: 720 x 576 gives 45 x 36 = 1620
    // macroblocks, and 1620 x 1504 + 4096 = 2440576 bytes.
    size_t macroblocks =
        static_cast<size_t>((width + 15) / 16) * static_cast<size_t>((height + 15) / 16);
    return macroblocks * kMacroblockBytes + kHeaderBytes;
}

CXvidEncore::~CXvidEncore() {
    Destroy();
}

bool CXvidEncore::Create(int width, int height, double frameRate) {
    // Releases any earlier handle first; on any failure below, the object is left with no handle
    // and zero size.
    Destroy();
    if (width <= 0 || height <= 0 || (width & 1) != 0 || (height & 1) != 0 || !InitLibrary()) {
        return false;
    }
    xvid_enc_create_t create{};
    create.version = kVersion;
    create.profile = kProfile;
    create.width = width;
    create.height = height;
    if (frameRate <= 0) {
        frameRate = kFrameRate;
    }
    // A whole rate uses a time increment of one; any other rate uses 1001 and truncates, so 29.97
    // becomes 29999 / 1001.
    if (frameRate == std::floor(frameRate)) {
        create.fincr = 1;
        create.fbase = static_cast<int>(frameRate);
    } else {
        create.fincr = kRateBaseScale;
        create.fbase = static_cast<int>(frameRate * kRateBaseScale);
    }
    create.max_key_interval = kMaxKeyInterval;
    create.bquant_ratio = kBQuantRatio;
    create.bquant_offset = kBQuantOffset;
    if (xvid_encore(nullptr, XVID_ENC_CREATE, &create, nullptr) < 0 || create.handle == nullptr) {
        return false;
    }
    handle_ = create.handle;
    width_ = width;
    height_ = height;
    return true;
}

void CXvidEncore::Destroy() {
    if (handle_ != nullptr) {
        xvid_encore(handle_, XVID_ENC_DESTROY, nullptr, nullptr);
        handle_ = nullptr;
    }
    width_ = 0;
    height_ = 0;
}

std::optional<size_t> CXvidEncore::Encode(const uint8_t* picture, uint8_t* out, size_t capacity,
                                          bool* keyFrame) {
    if (handle_ == nullptr || picture == nullptr || out == nullptr ||
        capacity < MaxFrameBytes(width_, height_)) {
        return std::nullopt;
    }
    xvid_enc_frame_t frame{};
    frame.version = kVersion;
    frame.input.csp = XVID_CSP_I420;
    // The encoder only reads the picture.
    frame.input.plane[0] = const_cast<uint8_t*>(picture);
    frame.input.stride[0] = width_;
    frame.bitstream = out;
    frame.length = -1;
    frame.vop_flags = kPresets[kQualityPreset].vop;
    frame.motion = kPresets[kQualityPreset].motion;
    frame.type = XVID_TYPE_AUTO;
    frame.quant = kQuantiser;
    const int bytes = xvid_encore(handle_, XVID_ENC_ENCODE, &frame, nullptr);
    if (keyFrame != nullptr) {
        *keyFrame = (frame.out_flags & XVID_KEYFRAME) != 0;
    }
    if (bytes < 0) {
        return std::nullopt;
    }
    return static_cast<size_t>(bytes);
}

}  // namespace tv
