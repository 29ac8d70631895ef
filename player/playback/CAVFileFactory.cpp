/*
 * Reads a file's information and a period's vehicle data through the plug-in without showing any
 * picture. Both services build a record list from the files, open it hidden into a local
 * PlaybackGroup, query that group and let it go out of scope on return. ReadInfoFrames installs
 * FeedStores as the information-frame callback, with a stack InfoSink pointing at the caller's
 * stores. It then reads every frame and removes the callback before the sink goes away.
 */
#include "player/playback/CAVFileFactory.h"

#include <array>

#include "player/models/AccelStore.h"
#include "player/models/TrackStore.h"
#include "player/playback/FileRecordList.h"
#include "player/playback/PlaybackGroup.h"
#include "player/playback/RecordConversion.h"
#include "player/playback/VehicleData.h"

namespace tv {

namespace {

// The callback's user pointer; it lives on ReadInfoFrames' stack, so the callback must be removed
// before that function returns.
struct InfoSink {
    TrackStore* track;
    AccelStore* accel;
};

// Called on the reading thread inside AVPLAY_ReadInfoFrame: the stores take the data at once.
void FeedStores(int32_t /*channel*/, const char* data, int32_t length, uint32_t timeLow,
                uint32_t timeHigh, void* user) {
    auto* sink = static_cast<InfoSink*>(user);
    // The two 32-bit halves joined: high 1 and low 5 give 4294967301 microseconds.
    const quint64 timeUs = (quint64{timeHigh} << 32) | timeLow;
    const VehicleData parsed = VehicleData::Parse(data, length);
    if (parsed.gps) {
        sink->track->Add(timeUs, *parsed.gps);
    }
    for (const SensorRecord& record : parsed.sensors) {
        sink->accel->Add(timeUs, record);
    }
}

// Opens the files without showing them and without a password check.
bool OpenHidden(const char* plugin, FileRecordList& list, PlaybackGroup& group) {
    if (list.Empty()) {
        return false;
    }
    // One zero window per record, so no channel draws anywhere.
    std::vector<HWND> windows(list.records.size(), 0);
    return AVPLAY_OpenFile(plugin, list.records.data(), list.channels.data(), windows.data(),
                           list.Count(), nullptr, 0, 0, &group.handle) == 0;
}

}  // namespace

std::optional<FileInfo> CAVFileFactory::ReadFileInfo(const QString& path) const {
    // A one-file list on channel 0, which is the channel queried below.
    FileRecordList list = FileRecordList::From({PeriodFile{path, 0, 0}});
    PlaybackGroup group;
    if (!OpenHidden(kPluginName, list, group)) {
        return std::nullopt;
    }
    RecordFileInfo record{};
    AVPLAY_GetFileInfo(group.handle, 0, &record);
    return ToFileInfo(record);
}

bool CAVFileFactory::ReadInfoFrames(const QList<PeriodFile>& files, TrackStore& track,
                                    AccelStore& accel, QByteArray* terminalInfo) const {
    FileRecordList list = FileRecordList::From(files);
    PlaybackGroup group;
    if (!OpenHidden(kPluginName, list, group)) {
        return false;
    }
    InfoSink sink{&track, &accel};
    AVPLAY_SetBFrameCallBack(group.handle, &sink, FeedStores);
    if (terminalInfo != nullptr) {
        std::array<char, AVFILE_TERMINAL_INFO_SIZE> buffer{};
        // Taken from the first record's channel, before the frames are read.
        AVPLAY_GetTerminalInfo(group.handle, list.channels.front(), buffer.data());
        *terminalInfo = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size()));
    }
    // Blocks until every information frame has passed through FeedStores.
    AVPLAY_ReadInfoFrame(group.handle);
    // Without this the library would keep a pointer to the sink, which dies at return.
    AVPLAY_SetBFrameCallBack(group.handle, nullptr, nullptr);
    return true;
}

}  // namespace tv
