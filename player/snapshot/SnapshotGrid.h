#pragma once

#include <QRect>
#include <QVector>

namespace tv {

// How the captures of a snapshot are laid out: rows and columns by their number, the height of
// the grid on screen and on paper, and the cells inside a grid area.
class SnapshotGrid {
  public:
    struct Shape {
        int rows = 0;
        int cols = 0;
        bool operator==(const Shape&) const = default;
    };

    // 1 or 2 captures: one row; 3 or 4: 2 x 2; 5 or 6: 2 x 3; 7 or more: 3 x 3.
    static Shape ShapeFor(int captures);
    // Height of the grid on screen for a grid width.
    static int ScreenHeight(int width, int captures);
    // Height of one printed row for a grid width.
    static int PrintRowHeight(int width, int cols);
    // The rows x cols cells of the area, row by row; empty when a cell would have no size.
    static QVector<QRect> Cells(const QRect& area, const Shape& shape);
};

}  // namespace tv
