#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "player/models/FileInfo.h"
#include "player/models/PeriodFile.h"

namespace tv {

class AccelStore;
class TrackStore;

// The plug-in every open, search and conversion names, and the services that read a file's
// information or a period's vehicle data without showing them. The reads block; they touch no
// GUI object and may run on a worker thread.
class CAVFileFactory {
  public:
    static constexpr const char* kPluginName = "libavfile_brio.so";

    const char* PluginName() const { return kPluginName; }

    // The information of one file, opened without password check; nothing when the plug-in
    // does not open it.
    std::optional<FileInfo> ReadFileInfo(const QString& path) const;

    // Reads every information frame of the files: GPS blocks with a non-zero first word go to
    // the track, sensor records with a divisor to the acceleration store. The terminal
    // information of channel 0 (100 bytes) when asked for. False when the files do not open.
    bool ReadInfoFrames(const QList<PeriodFile>& files, TrackStore& track, AccelStore& accel,
                        QByteArray* terminalInfo = nullptr) const;
};

}  // namespace tv
