#pragma once

#include <QObject>
#include <QString>
#include <mutex>
#include <vector>

#include "gpssavefile.h"

// Reads the positions of a GPS track text file through the track file library, on that
// library's reader thread, and hands them over on the GUI thread when the file is done.
class TrackLoader : public QObject {
    Q_OBJECT
  public:
    struct Fix {
        double lon = 0.0;
        double lat = 0.0;
        double speedKmh = 0.0;
        int course = 0;
    };

    TrackLoader() = default;
    ~TrackLoader() override;
    TrackLoader(const TrackLoader&) = delete;
    TrackLoader& operator=(const TrackLoader&) = delete;

    // Starts reading; false when the file cannot be opened. A load under way is dropped.
    bool Start(const QString& path);

  signals:
    void Loaded(const QString& path, const std::vector<TrackLoader::Fix>& fixes);

  private:
    static void OnData(char* data, int32_t length, uint64_t time, void* user);
    static void OnEnd(int32_t code, GPSSAVEFILE_HANDLE handle, void* user);
    void Finish(GPSSAVEFILE_HANDLE handle);
    void Close();

    GPSSAVEFILE_HANDLE handle_ = 0;
    QString path_;
    std::mutex mutex_;  // fixes_ is filled on the reader thread
    std::vector<Fix> fixes_;
};
