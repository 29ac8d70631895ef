/*
 * Loads track fixes through the GPSSAVEFILE library. Start opens the file and hands over OnData
 * and OnEnd. OnData runs on the reader thread and appends valid records to fixes_ under mutex_.
 * OnEnd queues Finish onto the object's thread, where Finish closes the handle and emits Loaded
 * with the collected fixes. handle_ marks the current load, so an end from a load replaced by a
 * later Start is ignored.
 */
#include "TrackLoader.h"

#include <cstring>
#include <string>

TrackLoader::~TrackLoader() {
    Close();
}

bool TrackLoader::Start(const QString& path) {
    // Dropping an earlier load first makes its late end fail the handle check in Finish.
    Close();
    {
        std::lock_guard lock(mutex_);
        fixes_.clear();
    }
    const std::wstring wide = path.toStdWString();
    GPSSAVEFILE_HANDLE handle = 0;
    if (GPSSAVEFILE_OpenRead(GPSSAVEFILE_KIND_TEXT, wide.c_str(), &handle) != 0) {
        return false;
    }
    // Stored before reading starts, so Finish can already match it against the handle OnEnd
    // reports.
    handle_ = handle;
    path_ = path;
    GPSSAVEFILE_SetGPSDataCB(handle_, this, &TrackLoader::OnData);
    GPSSAVEFILE_ReadEnd(handle_, this, &TrackLoader::OnEnd);
    return GPSSAVEFILE_StartRead(handle_) == 0;
}

void TrackLoader::Close() {
    if (handle_ != 0) {
        GPSSAVEFILE_CloseRead(handle_);
        handle_ = 0;
    }
}

void TrackLoader::OnData(char* data, int32_t length, uint64_t /*time*/, void* user) {
    _tagAVFILEGPSInfo_S record;
    if (data == nullptr || length < static_cast<int32_t>(sizeof(record))) {
        return;
    }
    // Records shorter than the struct were refused above; the copy also avoids reading the struct
    // from an unaligned buffer.
    std::memcpy(&record, data, sizeof(record));
    if (record.valid == 0) {
        return;
    }
    Fix fix;
    fix.lon = record.longitude;
    fix.lat = record.latitude;
    // speed holds hundredths, so 1250 gives 12.5 km/h, or 20.1168 when speedUnit is 2.
    fix.speedKmh = record.speed / 100.0 * (record.speedUnit == 2 ? 1.609344 : 1.0);
    fix.course = record.course % 360;
    auto* self = static_cast<TrackLoader*>(user);
    std::lock_guard lock(self->mutex_);
    self->fixes_.push_back(fix);
}

void TrackLoader::OnEnd(int32_t /*code*/, GPSSAVEFILE_HANDLE handle, void* user) {
    // On the reader thread, which must not close its own handle: finish on the GUI thread.
    auto* self = static_cast<TrackLoader*>(user);
    QMetaObject::invokeMethod(
        self, [self, handle] { self->Finish(handle); }, Qt::QueuedConnection);
}

void TrackLoader::Finish(GPSSAVEFILE_HANDLE handle) {
    if (handle != handle_) {
        return;  // a load that was dropped meanwhile
    }
    Close();
    std::vector<Fix> fixes;
    {
        std::lock_guard lock(mutex_);
        fixes.swap(fixes_);
    }
    emit Loaded(path_, fixes);
}
