/*
 * Test helpers for the GPS save-file library: they build records, write a track through open,
 * input and close, and collect what a reader delivers. ReadCollector is passed to the library as
 * the user value of both callbacks. OnData and OnEnd append under one mutex, and WaitEnd blocks on
 * the condition variable until an end is recorded. afterData and afterEnd let a test act on the
 * handle from inside the callbacks.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gpssavefile.h"

namespace tv::test {

// The defaults give a valid record at course 90 and speed 1852 in unit 1, which is 18.52 km/h. The
// casts wrap speed or course values above 65535.
inline _tagAVFILEGPSInfo_S Position(double lat, double lon, int valid = 1, int speed = 1852,
                                    int course = 90, int unit = 1) {
    _tagAVFILEGPSInfo_S record{};
    record.valid = valid;
    record.speedUnit = unit;
    record.speed = static_cast<uint16_t>(speed);
    record.course = static_cast<uint16_t>(course);
    record.latitude = lat;
    record.longitude = lon;
    return record;
}

inline std::wstring Wide(const std::filesystem::path& path) {
    return path.wstring();
}

// Writes the records through the library; the result of the close call, or -1 when the open
// failed.
inline int WriteTrack(int kind, const std::filesystem::path& path,
                      const std::vector<_tagAVFILEGPSInfo_S>& records, int64_t time = 0) {
    GPSSAVEFILE_HANDLE handle = 0;
    if (GPSSAVEFILE_OpenSave(kind, Wide(path).c_str(), &handle) != 0) {
        return -1;
    }
    for (const _tagAVFILEGPSInfo_S& record : records) {
        // Each record gets the next time value, counting up from time. Input results are ignored,
        // so only a failed open or close shows in the result.
        GPSSAVEFILE_InputGPSData(handle, &record, time++);
    }
    return GPSSAVEFILE_CloseSave(handle);
}

// Collects what a reader hands to its callbacks.
class ReadCollector {
  public:
    static void OnData(char* data, int32_t length, uint64_t time, void* user) {
        auto* self = static_cast<ReadCollector*>(user);
        _tagAVFILEGPSInfo_S record{};
        // A payload of any other length is still recorded, as a zeroed record, and its real length
        // kept in lengths_ lets a test spot it.
        if (length == static_cast<int32_t>(sizeof(record))) {
            std::memcpy(&record, data, sizeof(record));
        }
        {
            std::lock_guard lock(self->mutex_);
            self->records_.push_back(record);
            self->lengths_.push_back(length);
            self->times_.push_back(time);
        }
        // afterData runs after the lock is released, so it may call the accessors, which take
        // mutex_.
        if (self->afterData) {
            self->afterData(self->handle);
        }
    }

    static void OnEnd(int32_t code, GPSSAVEFILE_HANDLE handle, void* user) {
        auto* self = static_cast<ReadCollector*>(user);
        // afterEnd runs before the end is recorded, so WaitEnd cannot return until it has
        // finished.
        if (self->afterEnd) {
            self->afterEnd(handle);
        }
        std::lock_guard lock(self->mutex_);
        self->ends_.push_back({code, handle});
        self->cv_.notify_all();
    }

    // Opens the file for reading with both callbacks set; true on success.
    bool Open(const std::filesystem::path& path) {
        if (GPSSAVEFILE_OpenRead(GPSSAVEFILE_KIND_TEXT, Wide(path).c_str(), &handle) != 0) {
            return false;
        }
        GPSSAVEFILE_SetGPSDataCB(handle, this, &ReadCollector::OnData);
        GPSSAVEFILE_ReadEnd(handle, this, &ReadCollector::OnEnd);
        return true;
    }

    // A bound on how long a reader may take, so that a broken one fails instead of hanging.
    bool WaitEnd(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        // False on timeout; the predicate also covers an end that arrived before the wait began.
        return cv_.wait_for(lock, limit, [this] { return !ends_.empty(); });
    }

    // Returns a copy taken under the lock, so a test can inspect it while callbacks still append.
    std::vector<_tagAVFILEGPSInfo_S> Records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<int32_t> Lengths() {
        std::lock_guard lock(mutex_);
        return lengths_;
    }
    std::vector<uint64_t> Times() {
        std::lock_guard lock(mutex_);
        return times_;
    }
    std::vector<std::pair<int32_t, GPSSAVEFILE_HANDLE>> Ends() {
        std::lock_guard lock(mutex_);
        return ends_;
    }

    // Set by Open and passed to afterData; OnEnd passes the handle the library reports instead.
    GPSSAVEFILE_HANDLE handle = 0;
    std::function<void(GPSSAVEFILE_HANDLE)> afterData;
    std::function<void(GPSSAVEFILE_HANDLE)> afterEnd;

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<_tagAVFILEGPSInfo_S> records_;
    std::vector<int32_t> lengths_;
    std::vector<uint64_t> times_;
    std::vector<std::pair<int32_t, GPSSAVEFILE_HANDLE>> ends_;
};

}  // namespace tv::test
