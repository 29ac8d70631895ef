#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

#include "player/models/DayStrip.h"

class QPushButton;

namespace tv {

// The day strip: year and month with their up and down buttons, shown as digit images, and the
// 31 day cells of the month with the days that have recordings marked.
class CDlgDateTime : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDayAreaLeft = 293;

    explicit CDlgDateTime(QWidget* parent = nullptr);

    // Digit images "year_%d.png" and "month_%d.png"; drawn digits when they are missing.
    void SetImageFolder(const QString& folder);

    const DayStrip& Strip() const { return strip_; }
    DayDate Selected() const { return {strip_.Year(), strip_.Month(), strip_.Selected()}; }
    void SetMarks(const QList<DayDate>& marks);
    void Mark(const DayDate& date);
    void ClearMarks();
    void SetSelectedDay(int day);
    void MoveTo(const DayDate& date);

    // The cell of a day of the displayed month (empty for days the month does not have).
    QRect DayCell(int day) const;

    QPushButton* YearUpButton() const { return buttons_[0]; }
    QPushButton* YearDownButton() const { return buttons_[1]; }
    QPushButton* MonthUpButton() const { return buttons_[2]; }
    QPushButton* MonthDownButton() const { return buttons_[3]; }

  signals:
    // The year, month or selected day changed through the strip's own controls.
    void dayChanged(const tv::DayDate& date);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Layout();
    void Changed();
    void DrawDigit(QPainter& painter, int x, int y, const char* prefix, int digit);

    DayStrip strip_;
    std::array<QPushButton*, 4> buttons_{};
    QString imageFolder_;
    std::array<QImage, 10> yearDigits_;
    std::array<QImage, 10> monthDigits_;
};

}  // namespace tv
