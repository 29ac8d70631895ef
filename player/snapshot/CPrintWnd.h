#pragma once

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace tv {

struct PrintSheet;

// Prints the snapshot document: page 1 with the title, the driver and speed lines, the grid of
// captures and the map; page 2 with the notes title, the chosen capture and the note. Sizes are
// screen sizes scaled by the printer's resolution over the screen's.
class CPrintWnd {
  public:
    // False when the device refuses a page (the document is then aborted by the caller).
    static bool Print(QPagedPaintDevice& device, const PrintSheet& sheet);

  private:
    static void DrawCapturePage(QPainter& painter, const PrintSheet& sheet, double sx, double sy);
    static void DrawNotesPage(QPainter& painter, const PrintSheet& sheet, double sx, double sy);
    static int DrawTitle(QPainter& painter, const QString& title, double sy);
};

}  // namespace tv
