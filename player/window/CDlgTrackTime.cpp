/*
 * Combines a day strip over a channel timeline in one tab. The tab keeps every recording handed to
 * it and rebuilds the timeline for the strip's selected day through refresh(). A day picked on the
 * strip rebuilds the timeline and is then announced through dayChosen. Play requests from the
 * timeline pass straight out through playAt.
 */
#include "CDlgTrackTime.h"

#include "player/widgets/CDlgDateTime.h"
#include "player/widgets/CWndChannelRecord.h"

namespace tv {

CDlgTrackTime::CDlgTrackTime(QWidget* parent)
    : QWidget(parent), strip_(new CDlgDateTime(this)), timeline_(new CWndChannelRecord(this)) {
    setAccessibleName(QStringLiteral("timeline tab"));
    // The rebuild happens before dayChosen goes out, so anything that follows the signal sees the
    // timeline already on the new day.
    connect(strip_, &CDlgDateTime::dayChanged, this, [this](const DayDate& date) {
        refresh();
        emit dayChosen(date);
    });
    connect(timeline_, &CWndChannelRecord::playAt, this, &CDlgTrackTime::playAt);
}

void CDlgTrackTime::resizeEvent(QResizeEvent* /*event*/) {
    // The strip takes the top quarter and the timeline the rest, less 20 pixels, clamped at zero.
    // For example, a height of 200 gives a 50-pixel strip and a 130-pixel timeline.
    const int quarter = height() / 4;
    strip_->setGeometry(0, 0, width(), quarter);
    timeline_->setGeometry(0, quarter, width(), std::max(0, height() - quarter - 20));
}

void CDlgTrackTime::clear() {
    recordings_.clear();
    strip_->ClearMarks();
    strip_->SetSelectedDay(0);
    refresh();
}

void CDlgTrackTime::setDays(const QList<DayDate>& dates) {
    strip_->SetMarks(dates);
}

void CDlgTrackTime::addRecordings(const std::vector<RecordingPtr>& recordings) {
    for (const RecordingPtr& recording : recordings) {
        // Batches are appended, not replaced; only clear() drops them.
        recordings_.push_back(recording);
        strip_->Mark(recording->Day());
    }
    refresh();
}

void CDlgTrackTime::moveToDay(const DayDate& date) {
    strip_->MoveTo(date);
    refresh();
}

void CDlgTrackTime::setShownRows(int rows) {
    timeline_->SetShownRows(rows);
}

void CDlgTrackTime::refresh() {
    const DayDate day = strip_->Selected();
    timeline_->Rebuild(day, recordings_);
    // An invalid date emits nothing, so listeners keep the day they had.
    if (day.ToQDate().isValid()) {
        emit dayShown(WallSeconds(day.ToQDate()));
    }
}

void CDlgTrackTime::setPlayPosition(qint64 seconds) {
    timeline_->SetPlayPosition(seconds);
}

}  // namespace tv
