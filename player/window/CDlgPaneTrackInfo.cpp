/*
 * Shows the vehicle's time and speed with a unit label above the bottom pane's tab widget. Times
 * are shown as UTC and speeds with one decimal.
 */
#include "CDlgPaneTrackInfo.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

CDlgPaneTrackInfo::CDlgPaneTrackInfo(QWidget* parent)
    : QWidget(parent),
      tabs_(new QTabWidget(this)),
      time_(new QLabel(this)),
      speed_(new QLabel(this)),
      unit_(new QLabel(QStringLiteral("km/h"), this)) {
    setAccessibleName(QStringLiteral("bottom pane"));
    tabs_->setAccessibleName(QStringLiteral("bottom tabs"));
    tabs_->setDocumentMode(true);
    time_->setAccessibleName(QStringLiteral("vehicle time"));
    speed_->setAccessibleName(QStringLiteral("vehicle speed"));
    unit_->setAccessibleName(QStringLiteral("speed unit"));
    auto* info = new QHBoxLayout;
    info->addWidget(time_);
    info->addStretch(1);
    info->addWidget(speed_);
    info->addWidget(unit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(info);
    layout->addWidget(tabs_, 1);
}

QString CDlgPaneTrackInfo::SpeedText() const {
    return speed_->text();
}
QString CDlgPaneTrackInfo::UnitText() const {
    return unit_->text();
}

void CDlgPaneTrackInfo::setVehicleSpeed(qint64 seconds, double speed, int /*unit*/) {
    time_->setText(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    speed_->setText(QString::number(speed, 'f', 1));
}

void CDlgPaneTrackInfo::setSpeedUnit(int unit) {
    // Unit 2 selects MPH; any other value shows km/h.
    unit_->setText(unit == 2 ? QStringLiteral("MPH") : QStringLiteral("km/h"));
}

void CDlgPaneTrackInfo::setPlaybackFile(qint64 startSeconds, qint64 /*lengthMs*/) {
    // A start of zero or less clears both time and speed. Otherwise only the time is replaced, and
    // the speed stays until the next speed update.
    if (startSeconds <= 0) {
        time_->clear();
        speed_->clear();
        return;
    }
    time_->setText(QDateTime::fromSecsSinceEpoch(startSeconds, Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

}  // namespace tv
