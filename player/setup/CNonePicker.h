#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateTimeEdit;

namespace tv {

// A date or a time picker with a "none" state: the box beside it, when unticked, leaves the
// picker without a value.
class CNonePicker : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Date, Time };

    CNonePicker(Kind kind, const QString& accessibleName, QWidget* parent);

    void SetValue(const QDateTime& moment);
    // Untick the box to make the picker "none".
    void SetNone(bool none);
    bool IsNone() const;
    std::optional<QDate> Date() const;
    std::optional<QTime> Time() const;
    QDateTimeEdit* Editor() const { return edit_; }

  private:
    QCheckBox* used_;
    QDateTimeEdit* edit_;
};

}  // namespace tv
