/*
 * Joins each date and time pair into one local QDateTime, or into nothing when either half is
 * missing or invalid, and judges the window from the two results. Check reports Incomplete before
 * it compares, so BeginAfterEnd can only arise when both ends exist.
 */
#include "TrackWindow.h"

#include <QDateTime>

namespace tv {

namespace {

std::optional<QDateTime> Join(const std::optional<QDate>& date, const std::optional<QTime>& time) {
    // For example, a ticked date with an unticked time gives nullopt, so that whole end counts as
    // missing.
    if (!date || !time || !date->isValid() || !time->isValid()) {
        return std::nullopt;
    }
    return QDateTime(*date, *time, Qt::LocalTime);
}

}  // namespace

TrackWindow::TrackWindow(std::optional<QDate> beginDate, std::optional<QTime> beginTime,
                         std::optional<QDate> endDate, std::optional<QTime> endTime)
    : begin_(Join(beginDate, beginTime)), end_(Join(endDate, endTime)) {}

TrackWindow::Verdict TrackWindow::Check() const {
    if (!begin_ || !end_) {
        return Verdict::Incomplete;
    }
    // Equal begin and end still count as Store.
    return *begin_ > *end_ ? Verdict::BeginAfterEnd : Verdict::Store;
}

qint64 TrackWindow::BeginSeconds() const {
    return begin_ ? begin_->toSecsSinceEpoch() : -1;
}

qint64 TrackWindow::EndSeconds() const {
    return end_ ? end_->toSecsSinceEpoch() : -1;
}

QDateTime TrackWindow::Shown(int storedSeconds) {
    // Zero or a negative stored value shows as the current moment, so an unset setting opens the
    // pickers at now.
    if (storedSeconds <= 0) {
        return QDateTime::currentDateTime();
    }
    return QDateTime::fromSecsSinceEpoch(storedSeconds, Qt::LocalTime);
}

}  // namespace tv
