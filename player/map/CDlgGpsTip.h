#pragma once

#include <QDialog>
#include <QTimer>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tv {

class CGpsExport;

// The small progress window of one GPS export: the recording and the export file, a busy bar
// while the job runs, Pause/Resume, and Close, which asks before it cancels a running export.
// Modeless; it owns the export and goes when closed.
class CDlgGpsTip : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kBusyStep = 20;

    // Takes the opened export (made a child); Start runs it.
    CDlgGpsTip(CGpsExport* job, const QString& recording, const QString& exportPath,
               QWidget* parent);

    CGpsExport* Job() const { return job_; }
    bool Finished() const { return finished_; }
    bool Paused() const { return paused_; }
    int Progress() const;
    bool Start();
    // One tick of the busy bar (the timer's step, callable by tests).
    void Tick();

  public slots:
    void togglePause();
    // Close as the button does: a running export is cancelled only after the user agrees.
    void reject() override;

  signals:
    void exportFinished();

  private:
    void OnFinished();

    CGpsExport* job_;
    QProgressBar* bar_;
    QPushButton* pause_;
    QPushButton* close_;
    QTimer busy_;
    bool paused_ = false;
    bool finished_ = false;
};

}  // namespace tv
