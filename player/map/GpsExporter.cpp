/*
 * Drives a GPS export from the user's side. Export proposes a file name from the first recording,
 * asks for the target path through the chooser or a save dialog, opens a CGpsExport and hands it
 * to a new progress window that starts it. Windows are tracked with guarded pointers, so Running
 * lists only those not yet destroyed.
 */
#include "GpsExporter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include "player/dialogs/DialogPasswordPrompt.h"
#include "player/map/CDlgGpsTip.h"

namespace tv {

GpsExporter::GpsExporter(CSetting& setting, QWidget* window)
    : QObject(window),
      setting_(setting),
      window_(window),
      ownPrompt_(std::make_unique<DialogPasswordPrompt>(setting, window)) {
    // The owned dialog is the default prompt; SetPasswordPrompt may replace it while ownPrompt_
    // keeps the default alive.
    prompt_ = ownPrompt_.get();
}

GpsExporter::~GpsExporter() = default;

QString GpsExporter::SuggestedName(const QString& recordingPath, CGpsExport::Format format) {
    QString name = recordingPath;
    // Both separators count, and only a dot after the first character is cut: "C:\rec/ch1.264"
    // gives "ch1.kml", while ".gps" keeps its name and gives ".gps.kml".
    const qsizetype slash =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        name.truncate(dot);
    }
    return name +
           (format == CGpsExport::Format::Kml ? QStringLiteral(".kml") : QStringLiteral(".txt"));
}

QString GpsExporter::AskPath(const QString& suggested, CGpsExport::Format format) const {
    // A chooser, when set, replaces the dialog entirely.
    if (chooser_) {
        return chooser_(suggested, format);
    }
    const bool kml = format == CGpsExport::Format::Kml;
    QFileDialog dialog(
        window_, QString(), suggested,
        kml ? QStringLiteral("KML File (*.kml)") : QStringLiteral("TXT File (*.txt)"));
    dialog.setAccessibleName(QStringLiteral("export GPS to"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(kml ? QStringLiteral("kml") : QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A rejected dialog, or one with no selection, gives an empty path, which Export treats as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

CDlgGpsTip* GpsExporter::Export(const QList<PeriodFile>& files, CGpsExport::Format format) {
    if (files.isEmpty()) {
        return nullptr;
    }
    const QString path = AskPath(SuggestedName(files.front().path, format), format);
    if (path.isEmpty()) {
        return nullptr;
    }
    auto job = std::make_unique<CGpsExport>();
    // On failure the unique_ptr destroys the export, whose destructor closes whatever Open left.
    if (job->Open(format, path, files, setting_, prompt_) != CGpsExport::OpenResult::Opened) {
        return nullptr;
    }
    // The export is released to the progress window together with both paths.
    auto* tip = new CDlgGpsTip(job.release(), files.front().path, path, window_);
    // Entries of destroyed windows have become null and are pruned here, before the new window is
    // added.
    tips_.removeAll(nullptr);
    tips_.push_back(tip);
    tip->Start();
    tip->show();
    if (window_ != nullptr) {
        tip->adjustSize();
        // The window is sized to its contents first, so centring it over the main window uses its
        // real size.
        tip->move(window_->geometry().center() - tip->rect().center());
    }
    emit exportStarted(tip);
    return tip;
}

QList<CDlgGpsTip*> GpsExporter::Running() const {
    QList<CDlgGpsTip*> running;
    for (const QPointer<CDlgGpsTip>& tip : tips_) {
        if (!tip.isNull()) {
            running.push_back(tip.data());
        }
    }
    return running;
}

}  // namespace tv
