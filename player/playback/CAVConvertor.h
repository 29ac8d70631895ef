#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

#include "player/models/PeriodFile.h"
#include "player/playback/CallbackQueue.h"

namespace tv {

class CAVFileFactory;
class CSetting;
class PasswordPrompt;
struct ConvertJob;

// One conversion job to AVI. The job's progress arrives on the GUI thread as a signal, the
// latest value only when several arrive before the GUI thread gets to them.
class CAVConvertor : public QObject {
    Q_OBJECT
  public:
    CAVConvertor(const CAVFileFactory& factory, CSetting& setting, QObject* parent = nullptr);
    ~CAVConvertor() override;
    CAVConvertor(const CAVConvertor&) = delete;
    CAVConvertor& operator=(const CAVConvertor&) = delete;

    void SetPasswordPrompt(PasswordPrompt* prompt) { prompt_ = prompt; }

    // Opens the files under the password protocol: mosaic re-encodes the channels side by side,
    // otherwise the H.264 frames are copied; audioIndex is the file whose sound goes along.
    // The result of the last attempt (0 opened, 1 failed, 2 wrong password and given up);
    // sizes receives the picture size of each file.
    int Open(const QList<PeriodFile>& files, bool mosaic, int audioIndex,
             QList<QSize>* sizes = nullptr);
    bool Start(int startMs, int endMs, const QString& outputPath, int flag);
    // False when the output could not be completed (the write failed).
    bool Stop();
    void Close();
    bool IsOpen() const;
    // The system's error number of the failed write or creation of the output, 0 when none.
    int LastError() const;

  signals:
    void progress(int state, int milliseconds);

  private:
    static void OnProgress(int state, int milliseconds, void* user);
    void Drain();

    const CAVFileFactory& factory_;
    CSetting& setting_;
    PasswordPrompt* prompt_ = nullptr;
    std::unique_ptr<ConvertJob> job_;
    CallbackQueue queue_;
};

}  // namespace tv
