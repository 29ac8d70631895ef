/*
 * Draws the two-page print of a snapshot on a paged device. Print opens one painter, draws the
 * capture page, asks the device for a new page and then draws the notes page. Both page functions
 * start with DrawTitle and place everything below the y it returns. Every screen-pixel measure in
 * the PrintSheet is multiplied by sx or sy and truncated before use.
 */
#include "CPrintWnd.h"

#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include "PrintSheet.h"
#include "SnapshotGrid.h"

namespace tv {

namespace {

// Both fonts are given as pixel sizes and are not multiplied by sx or sy, unlike the other
// measures.
constexpr int kTitleHeight = 80;
constexpr int kNoteHeight = 50;

// Truncates toward zero. Every scaled measure uses it, for example 10 * 6.25 = 62.5 becomes 62.
int Trunc(double value) {
    return static_cast<int>(value);
}

QFont Arial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// An empty path, or a file that does not load as an image, fills the box with black. Otherwise the
// image is stretched over the whole box without keeping its aspect.
void DrawPicture(QPainter& painter, const QRect& box, const QString& path) {
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    if (image.isNull()) {
        painter.fillRect(box, Qt::black);
    } else {
        painter.drawImage(box, image);
    }
}

}  // namespace

bool CPrintWnd::Print(QPagedPaintDevice& device, const PrintSheet& sheet) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The scales are printer dots per screen pixel, for example 600 dpi over 96 gives 6.25. A zero
    // or negative screen DPI falls back to 96.
    const double sx = device.logicalDpiX() / (sheet.screenDpiX > 0 ? sheet.screenDpiX : 96.0);
    const double sy = device.logicalDpiY() / (sheet.screenDpiY > 0 ? sheet.screenDpiY : 96.0);
    DrawCapturePage(painter, sheet, sx, sy);
    // The painter is ended before returning false, and the notes page is then never drawn.
    if (!device.newPage()) {
        painter.end();
        return false;
    }
    DrawNotesPage(painter, sheet, sx, sy);
    return painter.end();
}

// Centres the title across the full device width, 60 scaled screen pixels from the top. It
// restores the caller's font and returns the bottom of the title's line box.
int CPrintWnd::DrawTitle(QPainter& painter, const QString& title, double sy) {
    const QFont saved = painter.font();
    painter.setFont(Arial(kTitleHeight));
    const int top = Trunc(60 * sy);
    const int height = QFontMetrics(painter.font(), painter.device()).height();
    painter.drawText(QRect(0, top, painter.device()->width(), height),
                     Qt::AlignHCenter | Qt::AlignTop, title);
    painter.setFont(saved);
    return top + height;
}

void CPrintWnd::DrawCapturePage(QPainter& painter, const PrintSheet& sheet, double sx, double sy) {
    const int pageWidth = painter.device()->width();
    const int pageHeight = painter.device()->height();
    // The gap below the title is twice the truncated 10 * sy, for example 2 * 62 = 124 at sy 6.25.
    const int linesTop = DrawTitle(painter, sheet.title, sy) + 2 * Trunc(10 * sy);
    const int lineHeight = Trunc(sheet.lineHeight * sy);
    // The left margin of 78 screen pixels is kept on the right too, which gives width. The driver
    // text fills the left half from the margin and the speed text fills the right half.
    const int left = Trunc(78 * sx);
    painter.drawText(QRect(left, linesTop, pageWidth / 2 - left, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, sheet.driverLine);
    painter.drawText(QRect(pageWidth / 2, linesTop, pageWidth - pageWidth / 2, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, sheet.speedLine);

    const int width = pageWidth - 2 * left;
    const int gridTop = linesTop + lineHeight + Trunc(10 * sy);
    // The shape follows the number of capture paths. For example, 5 paths make 2 x 3, and the
    // sixth cell prints black.
    const SnapshotGrid::Shape shape =
        SnapshotGrid::ShapeFor(static_cast<int>(sheet.captures.size()));
    int gridBottom = gridTop;
    // With no captures, or no room between the margins, the grid takes no height and the map
    // starts just below the driver line.
    if (shape.cols > 0 && width > 0) {
        const int rowHeight = SnapshotGrid::PrintRowHeight(width, shape.cols);
        // At sx 6.25 the gap is 12 dots, both between columns and at the bottom of each row. For
        // example, width 4000 in 3 columns gives cells (4000 - 24) / 3 = 1325 wide.
        const int gap = 2 * Trunc(sx);
        const int cellWidth = (width - gap * (shape.cols - 1)) / shape.cols;
        const int cellHeight = rowHeight - gap;
        for (int i = 0; i < shape.rows; ++i) {
            for (int j = 0; j < shape.cols; ++j) {
                const int index = i * shape.cols + j;
                const QRect cell(left + j * (cellWidth + gap), gridTop + i * rowHeight, cellWidth,
                                 cellHeight);
                // Cells past the last capture get an empty path and so print black.
                DrawPicture(painter, cell,
                            index < sheet.captures.size() ? sheet.captures.at(index) : QString());
            }
        }
        gridBottom = gridTop + shape.rows * rowHeight;
    }
    if (!sheet.mapCapture.isEmpty() && width > 0) {
        const int mapTop = gridBottom + Trunc(10 * sy);
        // A map taller than what is left of the sheet is cut at the sheet's edge.
        const int fullHeight = Trunc(sheet.mapHeight * sy);
        const int mapHeight = std::min(fullHeight, pageHeight - mapTop);
        const QImage map(sheet.mapCapture);
        if (mapHeight > 0 && !map.isNull()) {
            // The source rows are cut in the same proportion as the height, so the visible part
            // keeps its scale. For example, a 400-row map with fullHeight 2500 and 1250 dots left
            // draws source rows 0 to 199. fullHeight is at least mapHeight here, so it is never
            // zero. qint64 keeps the product from overflowing, and at least one row is used.
            const int rows =
                static_cast<int>(static_cast<qint64>(map.height()) * mapHeight / fullHeight);
            painter.drawImage(QRect(left, mapTop, width, mapHeight), map,
                              QRect(0, 0, map.width(), std::max(1, rows)));
        }
    }
}

// Page 2 has the notes title, then the chosen capture across the full page width with the picture
// box's aspect, then the note lines in the note font.
void CPrintWnd::DrawNotesPage(QPainter& painter, const PrintSheet& sheet, double sx, double sy) {
    const int pageWidth = painter.device()->width();
    const int pictureTop = DrawTitle(painter, sheet.notesTitle, sy) + 2 * Trunc(10 * sy);
    int pictureHeight = 0;
    if (sheet.pictureBox.width() > 0 && sheet.pictureBox.height() > 0) {
        // For example, page width 4800 with a 352 x 240 box gives 4800 * 240 / 352 = 3272. A box
        // without width or height draws no picture, and the note starts just below the title.
        pictureHeight = static_cast<int>(static_cast<qint64>(pageWidth) *
                                         sheet.pictureBox.height() / sheet.pictureBox.width());
        DrawPicture(painter, QRect(0, pictureTop, pageWidth, pictureHeight), sheet.picture);
    }
    painter.setFont(Arial(kNoteHeight));
    const int left = Trunc(78 * sx);
    const int step = Trunc(24 * sy);
    int y = pictureTop + pictureHeight + Trunc(10 * sy);
    const int lineHeight = QFontMetrics(painter.font(), painter.device()).height();
    for (const QString& line : sheet.noteLines) {
        painter.drawText(QRect(left, y, pageWidth - left, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                         line);
        // Each line moves down by the larger of 24 scaled pixels and the font's line height, so
        // lines never overlap. Lines past the bottom stay on this page.
        y += std::max(step, lineHeight);
    }
}

}  // namespace tv
