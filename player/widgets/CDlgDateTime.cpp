/*
 * A month strip widget that draws the year as four digits and the month as two at fixed x
 * positions, then one cell per day of the month with its weekday above. Digits come from per-digit
 * images in a folder, or are drawn as bold text when an image is missing. All date state lives in
 * strip_. The four arrow buttons and clicks on day cells change strip_ and go through Changed,
 * which repaints and emits dayChanged. The public setters change strip_ and only repaint.
 */
#include "player/widgets/CDlgDateTime.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace tv {

namespace {
constexpr int kDigitWidth = 28;
constexpr int kDigitHeight = 42;
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 21;
constexpr std::array<int, 4> kYearX{53, 82, 111, 140};
constexpr std::array<int, 2> kMonthX{183, 212};
const QColor kBack(0x20, 0x20, 0x20);
const QColor kMarked(0x83, 0x0B, 0x0C);
const QColor kSelected(0xFF, 0x00, 0x00);
const QColor kSelectedText(0xFF, 0xFF, 0x00);
}  // namespace

CDlgDateTime::CDlgDateTime(QWidget* parent)
    : QWidget(parent),
      strip_(QDate::currentDate().year(), QDate::currentDate().month(),
             QDate::currentDate().day()) {
    setAccessibleName(QStringLiteral("Recording days"));
    // Tall enough for one digit image with 2 pixels above and below.
    setMinimumHeight(kDigitHeight + 4);
    const std::array<const char*, 4> names{"Next year", "Previous year", "Next month",
                                           "Previous month"};
    const std::array<const char*, 4> arrows{"\u25B2", "\u25BC", "\u25B2", "\u25BC"};
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(QString::fromUtf8(arrows[i]), this);
        buttons_[i]->setAccessibleName(QString::fromLatin1(names[i]));
        // NoFocus keeps keyboard focus where it was when an arrow is clicked.
        buttons_[i]->setFocusPolicy(Qt::NoFocus);
    }
    // Each button steps strip_ and then calls Changed, which repaints and emits dayChanged with
    // the new selection.
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        strip_.YearUp();
        Changed();
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        strip_.YearDown();
        Changed();
    });
    connect(buttons_[2], &QPushButton::clicked, this, [this] {
        strip_.MonthUp();
        Changed();
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] {
        strip_.MonthDown();
        Changed();
    });
    Layout();
}

void CDlgDateTime::SetImageFolder(const QString& folder) {
    imageFolder_ = folder;
    for (int d = 0; d < 10; ++d) {
        // A missing file yields a null image, and DrawDigit then draws that digit as text.
        yearDigits_[static_cast<size_t>(d)] = QImage(folder + QStringLiteral("year_%1.png").arg(d));
        monthDigits_[static_cast<size_t>(d)] =
            QImage(folder + QStringLiteral("month_%1.png").arg(d));
    }
    update();
}

void CDlgDateTime::SetMarks(const QList<DayDate>& marks) {
    // Setters called from code only repaint and never emit dayChanged; only Changed emits.
    strip_.SetMarks(marks);
    update();
}

void CDlgDateTime::Mark(const DayDate& date) {
    strip_.Mark(date);
    update();
}

void CDlgDateTime::ClearMarks() {
    strip_.ClearMarks();
    update();
}

void CDlgDateTime::SetSelectedDay(int day) {
    strip_.SetSelected(day);
    update();
}

void CDlgDateTime::MoveTo(const DayDate& date) {
    strip_.MoveTo(date);
    update();
}

void CDlgDateTime::Changed() {
    update();
    emit dayChanged(Selected());
}

void CDlgDateTime::Layout() {
    // d centres a digit vertically, and the two stacked 21-pixel buttons fill the same 42 pixels
    // as a digit.
    const int d = (height() - kDigitHeight) / 2;
    buttons_[0]->setGeometry(22, d, kButtonWidth, kButtonHeight);
    buttons_[1]->setGeometry(22, d + kButtonHeight, kButtonWidth, kButtonHeight);
    buttons_[2]->setGeometry(243, d, kButtonWidth, kButtonHeight);
    buttons_[3]->setGeometry(243, d + kButtonHeight, kButtonWidth, kButtonHeight);
}

void CDlgDateTime::resizeEvent(QResizeEvent* /*event*/) {
    Layout();
}

QRect CDlgDateTime::DayCell(int day) const {
    // Days outside 1..DaysInMonth get an empty rect, which contains no point.
    if (day < 1 || day > strip_.DaysInMonth()) {
        return {};
    }
    // The area is always split into 31 columns, so cells keep their width in shorter months. For
    // an area of 640: column 20, extra 20; day 20 starts at +399 and is 21 wide, and day 21 starts
    // at +420 and is 20 wide.
    const int area = std::max(0, width() - kDayAreaLeft);
    const int column = area / 31;
    const int extra = area % 31;
    // The remainder widens the first columns by a pixel each.
    const int index = day - 1;
    const int left = kDayAreaLeft + index * column + std::min(index, extra);
    const int w = column + (index < extra ? 1 : 0);
    // The cell is the lower half, and paintEvent draws the weekday in the upper half.
    return {left, height() / 2, w, height() - height() / 2};
}

void CDlgDateTime::DrawDigit(QPainter& painter, int x, int y, const char* prefix, int digit) {
    // A prefix starting with 'y' selects the year images and any other prefix selects the month
    // images; digit must be 0..9.
    const auto& images = prefix[0] == 'y' ? yearDigits_ : monthDigits_;
    const QImage& image = images[static_cast<size_t>(digit)];
    const QRect box(x, y, kDigitWidth, kDigitHeight);
    if (!image.isNull()) {
        painter.drawImage(box, image);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QString::number(digit));
}

void CDlgDateTime::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), kBack);
    const int d = (height() - kDigitHeight) / 2;
    const int year = strip_.Year();
    for (size_t i = 0; i < kYearX.size(); ++i) {
        static constexpr std::array<int, 4> kPlace{1000, 100, 10, 1};
        // kPlace picks each decimal digit in turn, e.g. year 1234 gives 1, 2, 3, 4.
        DrawDigit(painter, kYearX[i], d, "year", year / kPlace[i] % 10);
    }
    // The month is always two digits, e.g. 7 draws 0 and 7.
    DrawDigit(painter, kMonthX[0], d, "month", strip_.Month() / 10);
    DrawDigit(painter, kMonthX[1], d, "month", strip_.Month() % 10);

    const int half = height() / 2;
    painter.setPen(Qt::white);
    painter.drawLine(kDayAreaLeft, half, width(), half);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    for (int day = 1; day <= strip_.DaysInMonth(); ++day) {
        const QRect cell = DayCell(day);
        const QRect top(cell.left(), 0, cell.width(), half);
        painter.setPen(Qt::white);
        painter.drawLine(cell.left(), 0, cell.left(), height());
        painter.drawText(
            top, Qt::AlignCenter,
            DayStrip::WeekdayText(DayStrip::Weekday(strip_.Year(), strip_.Month(), day)));
        QColor text = Qt::white;
        // Only marked days are filled; the selected marked day gets kSelected with yellow text,
        // and the other marked days get kMarked.
        if (strip_.IsMarked(day)) {
            const bool selected = day == strip_.Selected();
            painter.fillRect(cell.adjusted(1, 1, 0, 0), selected ? kSelected : kMarked);
            text = selected ? kSelectedText : QColor(Qt::white);
        }
        painter.setPen(text);
        painter.drawText(cell, Qt::AlignCenter,
                         QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
    }
}

void CDlgDateTime::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    for (int day = 1; day <= strip_.DaysInMonth(); ++day) {
        // The first cell containing the press decides; presses outside every cell are ignored, and
        // Changed runs only when Click returns true.
        if (DayCell(day).contains(at)) {
            if (strip_.Click(day)) {
                Changed();
            }
            return;
        }
    }
}

}  // namespace tv
