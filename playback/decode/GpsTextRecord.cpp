#include "playback/decode/GpsTextRecord.h"

#include <cstring>

#include "common/RmcSentence.h"

namespace tv {

namespace {

constexpr size_t kGpsOffset = 4;
constexpr size_t kGpsEnd = kGpsOffset + sizeof(_tagAVFILEGPSInfo_S);
// x, y, z and scale lead each sample; the rest of it is not read.
constexpr size_t kSampleUsed = 8;

}  // namespace

std::string GpsTextRecord::Sentence(const _tagAVFILEGPSInfo_S& gps, int64_t seconds) {
    // The recorder writes zeros for a time it cannot break down.
    return RmcSentence::Format(gps, seconds, RmcSentence::MissingTime::kZeros);
}

void GpsTextRecord::Build(const uint8_t* payload, size_t length, uint64_t time, Bytes& out) {
    Layout record{};
    uint16_t flags = 0;
    if (payload != nullptr && length >= sizeof(flags)) {
        std::memcpy(&flags, payload, sizeof(flags));
    } else {
        length = 0;
    }

    size_t sensors = kGpsOffset;
    if ((flags & INFOFRAME_HAS_GPS) != 0) {
        sensors = kGpsEnd;
        if (length >= kGpsEnd) {
            _tagAVFILEGPSInfo_S gps{};
            std::memcpy(&gps, payload + kGpsOffset, sizeof(gps));
            if (gps.valid != 0) {
                const std::string sentence = Sentence(gps, static_cast<int64_t>(time / 1000000));
                // Only absurd coordinates make it longer; such a sentence is left out whole.
                if (sentence.size() <= sizeof(record.sentence)) {
                    std::memcpy(record.sentence, sentence.data(), sentence.size());
                }
            }
        }
    }

    if ((flags & INFOFRAME_HAS_ACCEL) != 0) {
        for (size_t k = 0; k < kSlotCount; ++k) {
            const size_t at = sensors + k * sizeof(AccelSample);
            if (at + kSampleUsed > length) {
                break;
            }
            AccelSample sample{};
            std::memcpy(&sample, payload + at, kSampleUsed);
            const auto scale = static_cast<int16_t>(sample.scale);
            if (scale <= 0) {
                continue;
            }
            Slot& slot = record.slots[k];
            slot.scale = scale;
            slot.x = sample.x;
            slot.y = sample.y;
            slot.z = sample.z;
        }
    }

    std::memcpy(record.textEnd, "text end", sizeof(record.textEnd));
    std::memcpy(out.data(), &record, sizeof(record));
}

}  // namespace tv
