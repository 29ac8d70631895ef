#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>

#include "player/models/PeriodFile.h"

namespace tv {

class CSetting;
class PasswordPrompt;

// One GPS export: the track file (KML or NMEA text) and the separation job that reads the
// recording on the library's worker thread and writes every position into the file. The job's
// end reaches the GUI thread as finished(); the file and the job are closed there, or when the
// export goes.
class CGpsExport : public QObject {
    Q_OBJECT
  public:
    enum class Format { Kml = 2, Text = 4 };
    enum class OpenResult { Opened, FileFailed, RecordingFailed };

    explicit CGpsExport(QObject* parent = nullptr);
    ~CGpsExport() override;
    CGpsExport(const CGpsExport&) = delete;
    CGpsExport& operator=(const CGpsExport&) = delete;

    // Opens the track file at path, then the first file of files under the password protocol.
    // Nothing stays open unless the result is Opened.
    OpenResult Open(Format format, const QString& path, const QList<PeriodFile>& files,
                    CSetting& setting, PasswordPrompt* prompt);
    bool Start();
    // Pause stops the worker; Resume starts it again where it stopped.
    void Pause();
    bool Resume();
    // Stops the job and closes the job and the file (also done when the export goes).
    void Close();
    bool Finished() const { return finished_; }
    // Positions written so far.
    int Positions() const { return positions_.load(); }
    const QString& Path() const { return path_; }

  signals:
    // The job reached the end of the recording; the file is complete and closed.
    void finished();

  private:
    static void OnFrame(int32_t frameType, const char* data, int32_t length, uint32_t timeLow,
                        uint32_t timeHigh, void* user);
    static void OnMessage(int32_t message, int32_t param, void* user);
    void OnEnded();

    void* job_ = nullptr;
    intptr_t file_ = 0;
    QString path_;
    bool finished_ = false;
    std::atomic<int> positions_{0};
};

}  // namespace tv
