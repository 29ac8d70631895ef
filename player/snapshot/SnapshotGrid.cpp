/*
 * Integer layout arithmetic for the capture grid. ShapeFor picks rows and columns from the count,
 * the two height functions size the grid from its width, and Cells splits a rectangle into the
 * shape's cells with 2-pixel gutters.
 */
#include "SnapshotGrid.h"

namespace tv {

SnapshotGrid::Shape SnapshotGrid::ShapeFor(int captures) {
    if (captures <= 0) {
        return {};
    }
    if (captures <= 2) {
        return {1, captures};
    }
    if (captures <= 4) {
        return {2, 2};
    }
    if (captures <= 6) {
        return {2, 3};
    }
    return {3, 3};
}

// For example, width 1000 with 3 captures: 1000 / 3 = 333, then 333 * 120 / 352 = 113, so the
// result is 3 * 113 = 339.
int SnapshotGrid::ScreenHeight(int width, int captures) {
    const Shape shape = ShapeFor(captures);
    if (shape.cols == 0 || width <= 0) {
        return 0;
    }
    // Each column's share of the width at the pictures' 352:120 strip ratio.
    return shape.cols * (width / shape.cols * 120 / 352);
}

int SnapshotGrid::PrintRowHeight(int width, int cols) {
    if (cols <= 0 || width <= 0) {
        return 0;
    }
    // For example, width 4000 in 3 columns: 1333 * 240 / 352 = 908.
    return width / cols * 240 / 352;
}

QVector<QRect> SnapshotGrid::Cells(const QRect& area, const Shape& shape) {
    QVector<QRect> cells;
    if (shape.rows <= 0 || shape.cols <= 0) {
        return cells;
    }
    const int cw = area.width() / shape.cols;
    const int ch = area.height() / shape.rows;
    if (cw <= 0 || ch <= 0) {
        return cells;
    }
    for (int i = 0; i < shape.rows; ++i) {
        for (int j = 0; j < shape.cols; ++j) {
            // Each cell after the first in its row or column starts 2 pixels in, and each cell
            // except the last ends 2 pixels short of its slot. For example, width 100 in 3 columns
            // gives cw 33 and columns x 0–30, 35–65 and 68–99.
            const int x = area.left() + j * cw + (j > 0 ? 2 : 0);
            const int y = area.top() + i * ch + (i > 0 ? 2 : 0);
            // The last column and row take what integer division left over.
            const int right = j == shape.cols - 1 ? area.left() + area.width() : x + cw - 2;
            const int bottom = i == shape.rows - 1 ? area.top() + area.height() : y + ch - 2;
            // A QRect built from two corners includes both, hence the minus one.
            cells.push_back(QRect(QPoint(x, y), QPoint(right - 1, bottom - 1)));
        }
    }
    return cells;
}

}  // namespace tv
