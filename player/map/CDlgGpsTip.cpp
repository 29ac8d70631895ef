/*
 * Shows a modeless progress window for one GPS export job it owns, starting the job and a
 * one-second timer together. The timer only animates the bar; the bar takes no value from the job
 * until it finishes. Pause and Resume stop and restart job and timer together. The job's finished
 * signal fills the bar, disables Pause and brings the window back centred over its parent. Closing
 * a running export asks first and closes the job only after OK.
 */
#include "CDlgGpsTip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "player/app/UiText.h"
#include "player/dialogs/CDlgMsgTip.h"
#include "player/map/CGpsExport.h"

namespace tv {

namespace {

constexpr int kTextCaption = 10809;
constexpr int kTextFile = 10004;
constexpr int kTextProgress = 10811;
constexpr int kTextPause = 10016;
constexpr int kTextResume = 10810;
constexpr int kTextClose = 2002;
constexpr int kTextCancelAsk = 10812;
constexpr int kBusyIntervalMs = 1000;

QLineEdit* ReadOnlyEdit(const QString& text, const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setAccessibleName(name);
    edit->setMinimumWidth(320);
    return edit;
}

}  // namespace

CDlgGpsTip::CDlgGpsTip(CGpsExport* job, const QString& recording, const QString& exportPath,
                       QWidget* parent)
    : QDialog(parent),
      job_(job),
      bar_(new QProgressBar(this)),
      pause_(new QPushButton(UiText(kTextPause), this)),
      close_(new QPushButton(UiText(kTextClose), this)) {
    setWindowTitle(UiText(kTextCaption));
    setAccessibleName(QStringLiteral("GPS export"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // As a child, the job is deleted with the dialog, which WA_DeleteOnClose deletes when it is
    // closed.
    job_->setParent(this);

    auto* fileLabel = new QLabel(UiText(kTextFile), this);
    auto* progressLabel = new QLabel(UiText(kTextProgress), this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(QStringLiteral("export progress"));
    pause_->setAccessibleName(QStringLiteral("pause export"));
    close_->setAccessibleName(QStringLiteral("close export"));

    auto* grid = new QGridLayout;
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(ReadOnlyEdit(recording, QStringLiteral("recording file"), this), 0, 1);
    grid->addWidget(ReadOnlyEdit(exportPath, QStringLiteral("export file"), this), 1, 1);
    grid->addWidget(progressLabel, 2, 0);
    grid->addWidget(bar_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pause_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(pause_, &QPushButton::clicked, this, &CDlgGpsTip::togglePause);
    connect(close_, &QPushButton::clicked, this, &CDlgGpsTip::reject);
    connect(job_, &CGpsExport::finished, this, &CDlgGpsTip::OnFinished);
    busy_.setInterval(kBusyIntervalMs);
    connect(&busy_, &QTimer::timeout, this, &CDlgGpsTip::Tick);
}

bool CDlgGpsTip::Start() {
    // The busy timer runs before the job starts, and Start reports whether the job did.
    busy_.start();
    return job_->Start();
}

int CDlgGpsTip::Progress() const {
    return bar_->value();
}

void CDlgGpsTip::Tick() {
    // Steps by 20 and wraps past 100: 80 becomes 100, and 100 becomes 20 (120 % 100).
    int value = bar_->value() + kBusyStep;
    if (value > 100) {
        value %= 100;
    }
    bar_->setValue(value);
}

void CDlgGpsTip::togglePause() {
    // Once finished, Pause is disabled and this does nothing.
    if (finished_) {
        return;
    }
    if (!paused_) {
        job_->Pause();
        busy_.stop();
        pause_->setText(UiText(kTextResume));
        paused_ = true;
    } else {
        job_->Resume();
        busy_.start();
        pause_->setText(UiText(kTextPause));
        paused_ = false;
    }
}

void CDlgGpsTip::OnFinished() {
    finished_ = true;
    busy_.stop();
    bar_->setValue(100);
    pause_->setEnabled(false);
    // A minimized window is restored so the user sees the result.
    showNormal();
    if (parentWidget() != nullptr) {
        // Centres on the parent's top-level window by shifting the dialog's own centre onto it.
        move(parentWidget()->window()->geometry().center() - rect().center());
    }
    emit exportFinished();
}

void CDlgGpsTip::reject() {
    if (!finished_) {
        // Ask defaults to OK and Cancel; anything but OK, Escape included, keeps the export
        // running and the window open.
        if (CDlgMsgTip::Ask(this, UiText(kTextCancelAsk)) != CDlgMsgTip::kOk) {
            return;
        }
        job_->Close();
    }
    QDialog::reject();
}

}  // namespace tv
