/*
 * Wraps the plug-in's folder check and its day, file and event searches of a folder. Each search
 * passes a small struct holding the caller's visitor as the user pointer. The static callbacks
 * turn the library's record into a DayEntry, Recording or EventRecord and call the visitor; when
 * it returns false they write "stop" into the record's path field. ReadInfo reads a recording's
 * vehicle data into the stores through CAVFileFactory and takes the terminal words from the
 * terminal information.
 */
#include "player/playback/CRecordSearch.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <cstring>

#include "avplay.h"
#include "player/models/TrackStore.h"
#include "player/playback/CAVFileFactory.h"

namespace tv {

namespace {

// Size of the buffer the folder check fills with the plug-in name.
constexpr int kPluginNameSize = 48;
// Offset of the words ReadInfo copies out of the terminal information.
constexpr size_t kTerminalWordsAt = 40;

QString PathOf(const char* field) {
    // Reads at most AVFILE_KIND_BYTE bytes, so the text stops before the kind byte that
    // ToRecording reads separately.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, AVFILE_KIND_BYTE)));
}

void MarkStop(char* field) {
    // Five bytes: the four letters and the terminating NUL.
    std::memcpy(field, "stop", 5);
}

struct DaySearch {
    const RecordingSource::DayVisitor* visit;
};

void OnDay(DayRecord* record, void* user) {
    const auto* search = static_cast<DaySearch*>(user);
    DayEntry day;
    day.date = {record->year, record->month, record->day};
    day.folder = PathOf(record->path);
    // An impossible date such as month 13, or an empty folder, is skipped without a visit.
    if (!day.date.ToQDate().isValid() || day.folder.isEmpty()) {
        return;
    }
    if (!(*search->visit)(day)) {
        MarkStop(record->path);
    }
}

struct FileSearch {
    const RecordingSource::RecordingVisitor* visit;
};

std::optional<Recording> ToRecording(const SearchResult& result) {
    // A count outside 1..AVFILE_MAX_FILES rejects the result, and so does any empty path.
    if (result.count < 1 || result.count > AVFILE_MAX_FILES) {
        return std::nullopt;
    }
    const SYSTEMTIME& st = result.start;
    // Read as UTC; a date like 30 February is invalid and gives nothing.
    const QDateTime start(QDate(st.wYear, st.wMonth, st.wDay),
                          QTime(st.wHour, st.wMinute, st.wSecond), QTimeZone::utc());
    if (!start.isValid()) {
        return std::nullopt;
    }
    Recording recording;
    recording.start = start.toSecsSinceEpoch();
    recording.lengthMs = result.lengthMs;
    recording.kind = result.type;
    for (int i = 0; i < result.count; ++i) {
        PeriodFile file;
        file.path = PathOf(result.paths[i]);
        file.channel = result.channels[i];
        file.kind = static_cast<quint8>(result.paths[i][AVFILE_KIND_BYTE]);
        if (file.path.isEmpty()) {
            return std::nullopt;
        }
        recording.files.append(file);
    }
    return recording;
}

struct EventSearch {
    const RecordingSource::EventVisitor* visit;
};

// The event search hands its records through the file callback's pointer: the first bytes are
// the event's own, copied as they are.
void OnEvent(SearchResult* result, void* user) {
    const auto* search = static_cast<EventSearch*>(user);
    EventRecord event;
    static_assert(sizeof(SearchResult) >= EventRecord::kSize);
    // The static_assert keeps this copy inside the result struct.
    std::memcpy(event.bytes.data(), result, EventRecord::kSize);
    if (!(*search->visit)(event)) {
        MarkStop(result->paths[0]);
    }
}

void OnFile(SearchResult* result, void* user) {
    const auto* search = static_cast<FileSearch*>(user);
    const std::optional<Recording> recording = ToRecording(*result);
    // An unreadable result is skipped without a visit and never stops the search.
    if (recording && !(*search->visit)(*recording)) {
        MarkStop(result->paths[0]);
    }
}

// The file and event searches of a folder through this program's plug-in.
using FolderSearchCall = int32_t (*)(const char*, const char*, void*, AVFILE_FileCallback);
void SearchFolder(const QString& folder, FolderSearchCall call, void* user,
                  AVFILE_FileCallback callback) {
    const QByteArray path = folder.toUtf8();
    // A path of AVFILE_PATH_SIZE bytes or more is not searched at all.
    if (path.size() >= AVFILE_PATH_SIZE) {
        return;
    }
    call(path.constData(), CAVFileFactory::kPluginName, user, callback);
}

}  // namespace

std::optional<QByteArray> CRecordSearch::CheckFolder(const QString& folder) {
    const QByteArray path = folder.toUtf8();
    if (path.size() >= AVFILE_PATH_SIZE) {
        return std::nullopt;
    }
    std::array<char, kPluginNameSize> plugin{};
    std::array<char, AVFILE_TERMINAL_INFO_SIZE> terminal{};
    std::array<char, AVFILE_IO_NAME_SIZE> ioName{};
    // Fills the plug-in name, terminal information and I/O name; only the name is returned.
    if (AVPLAY_CheckFolder(path.constData(), nullptr, 0, 0, plugin.data(), terminal.data(),
                           ioName.data()) != 0) {
        return std::nullopt;
    }
    // The name runs to its first NUL, or the whole buffer when there is none.
    return QByteArray(plugin.data(), static_cast<qsizetype>(strnlen(plugin.data(), plugin.size())));
}

void CRecordSearch::SearchDays(const QString& folder, const QByteArray& plugin,
                               const DayVisitor& visit) {
    const QByteArray path = folder.toUtf8();
    if (path.size() >= AVFILE_PATH_SIZE) {
        return;
    }
    DaySearch search{&visit};
    AVPLAY_SearchDay(path.constData(), plugin.constData(), &search, OnDay);
}

void CRecordSearch::SearchFiles(const QString& folder, const RecordingVisitor& visit) {
    FileSearch search{&visit};
    SearchFolder(folder, AVPLAY_SearchFile, &search, OnFile);
}

void CRecordSearch::SearchEvents(const QString& folder, const EventVisitor& visit) {
    EventSearch search{&visit};
    SearchFolder(folder, AVPLAY_SearchEvent, &search, OnEvent);
}

std::optional<RecordingInfo> CRecordSearch::ReadInfo(const Recording& recording, TrackStore& track,
                                                     AccelStore& accel) {
    const CAVFileFactory factory;
    QByteArray terminal;
    if (!factory.ReadInfoFrames(recording.files, track, accel, &terminal)) {
        return std::nullopt;
    }
    RecordingInfo info;
    // True when the track holds any point after the read.
    info.hasGps = track.Size() > 0;
    constexpr auto kNeeded = static_cast<qsizetype>(kTerminalWordsAt + sizeof(info.terminalWords));
    // Needs kTerminalWordsAt plus the words' size; shorter information leaves terminalWords at its
    // defaults.
    if (terminal.size() >= kNeeded) {
        std::memcpy(info.terminalWords.data(), terminal.constData() + kTerminalWordsAt,
                    sizeof(info.terminalWords));
    }
    return info;
}

}  // namespace tv
