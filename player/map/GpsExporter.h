#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "player/map/CGpsExport.h"
#include "player/models/PeriodFile.h"

class QWidget;

namespace tv {

class CDlgGpsTip;
class CSetting;
class PasswordPrompt;

// Starts GPS exports of recordings: asks for the file to write, opens the track file and the
// recording, and shows each running export in its own progress window. Several may run at once.
class GpsExporter : public QObject {
    Q_OBJECT
  public:
    // Returns the chosen path, or empty to cancel; gets the suggested file name.
    using PathChooser = std::function<QString(const QString& suggested, CGpsExport::Format)>;

    GpsExporter(CSetting& setting, QWidget* window);
    ~GpsExporter() override;

    // The password questions (the player's dialogs by default).
    void SetPasswordPrompt(PasswordPrompt* prompt) { prompt_ = prompt; }
    // Replaces the save dialog.
    void SetPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }

    // The first file's name with the format's extension.
    static QString SuggestedName(const QString& recordingPath, CGpsExport::Format format);

    // Exports the GPS data of the first file; the progress window, or null when the export
    // ended before it started (cancelled, file or recording failed).
    CDlgGpsTip* Export(const QList<PeriodFile>& files, CGpsExport::Format format);
    // The progress windows still open.
    QList<CDlgGpsTip*> Running() const;

  signals:
    void exportStarted(tv::CDlgGpsTip* tip);

  private:
    QString AskPath(const QString& suggested, CGpsExport::Format format) const;

    CSetting& setting_;
    QWidget* window_;
    PasswordPrompt* prompt_ = nullptr;
    std::unique_ptr<PasswordPrompt> ownPrompt_;
    PathChooser chooser_;
    QList<QPointer<CDlgGpsTip>> tips_;
};

}  // namespace tv
