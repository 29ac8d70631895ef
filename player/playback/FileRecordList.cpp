/*
 * Packs a period's files into the fixed-size records and the parallel channel list that the
 * playback library takes. One bad entry rejects the whole list.
 */
#include "player/playback/FileRecordList.h"

#include <cstring>

namespace tv {

FileRecordList FileRecordList::From(const QList<PeriodFile>& files) {
    FileRecordList list;
    // Too many files gives empty lists, the same as a bad entry does.
    if (files.size() > AVFILE_MAX_FILES) {
        return list;
    }
    for (const PeriodFile& file : files) {
        const QByteArray path = file.path.toUtf8();
        // The path bytes must end before the kind byte at AVFILE_KIND_BYTE, and the zeroed record
        // fills the rest.
        if (path.isEmpty() || path.size() >= AVFILE_KIND_BYTE || file.channel < 0 ||
            file.channel > 9) {
            return {};
        }
        FileRecord record{};
        std::memcpy(record.path, path.constData(), static_cast<size_t>(path.size()));
        record.path[AVFILE_KIND_BYTE] = static_cast<char>(file.kind);
        list.records.push_back(record);
        list.channels.push_back(file.channel);
    }
    return list;
}

}  // namespace tv
