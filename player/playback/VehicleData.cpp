/*
 * Splits one information frame into its flag word and the optional GPS, sensor and 28-byte parts
 * that follow it in flag-bit order. Parse copies each part out at a running offset after checking
 * the bytes left. It stops at the first flagged part that does not fit and marks the result
 * truncated. The static asserts tie the sizes to the library's record layouts.
 */
#include "player/playback/VehicleData.h"

#include <cstring>

#include "avfile_records.h"

namespace tv {

static_assert(VehicleData::kGpsSize == sizeof(_tagAVFILEGPSInfo_S));
static_assert(VehicleData::kSensorSize == sizeof(AccelSample));
static_assert(VehicleData::kSensorCount == AVFILE_ACCEL_SAMPLES);
static_assert(VehicleData::kHeaderSize == offsetof(InfoFrame, body));

namespace {

constexpr quint16 kHasGps = INFOFRAME_HAS_GPS;
constexpr quint16 kHasSensors = INFOFRAME_HAS_ACCEL;
constexpr quint16 kHasBlock28 = 0x4;

GpsBlock ToGpsBlock(const _tagAVFILEGPSInfo_S& record) {
    GpsBlock block;
    block.valid = record.valid;
    block.speedUnit = record.speedUnit;
    block.course = record.course;
    block.speed = record.speed;
    block.longitude = record.longitude;
    block.latitude = record.latitude;
    std::memcpy(block.reserved.data(), record.reserved, block.reserved.size());
    return block;
}

}  // namespace

VehicleData VehicleData::Parse(const char* data, int length) {
    VehicleData result;
    // A null frame is empty but not truncated. A non-empty frame shorter than the header is
    // truncated.
    if (data == nullptr || length < kHeaderSize) {
        result.truncated = data != nullptr && length > 0;
        return result;
    }
    const auto size = static_cast<size_t>(length);
    // The flags are the frame's first two bytes, in the machine's byte order, out of a four-byte
    // header.
    std::memcpy(&result.flags, data, sizeof result.flags);
    size_t at = kHeaderSize;
    const auto fits = [&](size_t bytes) {
        // Here at never exceeds size, so the subtraction cannot wrap.
        if (size - at < bytes) {
            result.truncated = true;
            return false;
        }
        return true;
    };

    if ((result.flags & kHasGps) != 0) {
        if (!fits(kGpsSize)) {
            return result;
        }
        _tagAVFILEGPSInfo_S record;
        std::memcpy(&record, data + at, sizeof record);
        if (record.valid != 0) {
            result.gps = ToGpsBlock(record);
        }
        at += kGpsSize;
    }
    if ((result.flags & kHasSensors) != 0) {
        // The sensor part needs 24 × 10 = 240 bytes, so with GPS the frame must hold 4 + 44 + 240
        // = 288.
        if (!fits(size_t{kSensorSize} * kSensorCount)) {
            return result;
        }
        for (int i = 0; i < kSensorCount; ++i) {
            AccelSample sample;
            std::memcpy(&sample, data + at, sizeof sample);
            at += kSensorSize;
            // A record with a scale of 0 or below is skipped but still advances the offset.
            if (sample.scale > 0) {
                result.sensors.push_back(SensorRecord{sample.x, sample.y, sample.z, sample.scale});
            }
        }
    }
    if ((result.flags & kHasBlock28) != 0) {
        if (!fits(kBlock28Size)) {
            return result;
        }
        Block28 block;
        std::memcpy(block.bytes.data(), data + at, block.bytes.size());
        result.block28 = block;
    }
    return result;
}

}  // namespace tv
