/*
 * Asks the playback library, through the plug-in named by CAVFileFactory, for the recording
 * periods of a folder. It searches the folder itself first, then every day folder that the day
 * search reports for the folder, its "video/" subfolder and its "alarm/" subfolder. Both searches
 * report through callbacks that copy each record into a vector, so every result is gathered before
 * any conversion. Periods turns each file result into a list of PeriodFile and drops "stop"
 * results and empty ones; FirstPeriod runs the whole search and keeps only the first list.
 */
#include "FolderSearch.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <vector>

#include "avplay.h"
#include "player/playback/CAVFileFactory.h"

namespace tv {

namespace {

QString WithSeparator(const QString& folder) {
    // Ensures the trailing slash so the subfolder names in Periods join correctly: "card" becomes
    // "card/", while "card/" stays as it is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QList<PeriodFile> ToPeriod(const SearchResult& result) {
    QList<PeriodFile> files;
    // The count from the library is clamped to 0..AVFILE_MAX_FILES, so a negative or oversized
    // count never indexes past the paths array.
    const int count = std::clamp(result.count, 0, static_cast<int>(AVFILE_MAX_FILES));
    for (int i = 0; i < count; ++i) {
        const char* path = result.paths[i];
        PeriodFile file;
        // The path is read up to AVFILE_KIND_BYTE bytes, and the byte at that position is taken as
        // the kind; strnlen keeps the read bounded when there is no terminator.
        file.path = QString::fromUtf8(path, static_cast<int>(strnlen(path, AVFILE_KIND_BYTE)));
        file.channel = result.channels[i];
        file.kind = static_cast<quint8>(path[AVFILE_KIND_BYTE]);
        // Empty path slots are skipped, so a period holds only named files.
        if (!file.path.isEmpty()) {
            files.push_back(file);
        }
    }
    return files;
}

}  // namespace

QList<QList<PeriodFile>> FolderSearch::Periods(const QString& folder) {
    const char* plugin = CAVFileFactory::kPluginName;
    const QString root = WithSeparator(folder);
    std::vector<SearchResult> found;
    // Captureless lambdas convert to plain function pointers; the user pointer carries the vector
    // they append to.
    auto collect = [](SearchResult* result, void* user) {
        static_cast<std::vector<SearchResult>*>(user)->push_back(*result);
    };
    AVPLAY_SearchFile(root.toUtf8().constData(), plugin, &found, collect);
    std::vector<DayRecord> days;
    auto collectDay = [](DayRecord* record, void* user) {
        static_cast<std::vector<DayRecord>*>(user)->push_back(*record);
    };
    // The empty name searches the root itself; a subfolder is searched only when it exists on
    // disk.
    for (const char* sub : {"", "video/", "alarm/"}) {
        const QString searched = root + QLatin1String(sub);
        if (QDir(searched).exists()) {
            AVPLAY_SearchDay(searched.toUtf8().constData(), plugin, &days, collectDay);
        }
    }
    for (DayRecord& day : days) {
        // The last byte is forced to zero so that strcmp and the path passed on stay inside the
        // buffer.
        day.path[AVFILE_PATH_SIZE - 1] = '\0';
        // A day record whose path is "stop" is skipped rather than searched.
        if (std::strcmp(day.path, "stop") == 0) {
            continue;
        }
        AVPLAY_SearchFile(day.path, plugin, &found, collect);
    }
    QList<QList<PeriodFile>> periods;
    for (const SearchResult& result : found) {
        // A file result whose first path is "stop" yields no period.
        if (std::strncmp(result.paths[0], "stop", AVFILE_PATH_SIZE) == 0) {
            continue;
        }
        QList<PeriodFile> files = ToPeriod(result);
        // A result whose paths are all empty adds no empty period.
        if (!files.isEmpty()) {
            periods.push_back(files);
        }
    }
    return periods;
}

QList<PeriodFile> FolderSearch::FirstPeriod(const QString& folder) {
    const QList<QList<PeriodFile>> periods = Periods(folder);
    return periods.isEmpty() ? QList<PeriodFile>{} : periods.front();
}

}  // namespace tv
