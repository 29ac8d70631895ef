#pragma once

#include <QDate>
#include <QTime>
#include <optional>

namespace tv {

// The time window that limits the GPS track, as chosen in the setup pickers. A picker left at
// "none" gives no value; such a window is never stored.
class TrackWindow {
  public:
    enum class Verdict { Store, Incomplete, BeginAfterEnd };

    TrackWindow(std::optional<QDate> beginDate, std::optional<QTime> beginTime,
                std::optional<QDate> endDate, std::optional<QTime> endTime);

    Verdict Check() const;
    // Seconds since 1970 of the local times; meaningful when Check() is Store.
    qint64 BeginSeconds() const;
    qint64 EndSeconds() const;

    // The moment a stored value shows in the pickers: the stored window when it holds one,
    // else now.
    static QDateTime Shown(int storedSeconds);

  private:
    std::optional<QDateTime> begin_;
    std::optional<QDateTime> end_;
};

}  // namespace tv
