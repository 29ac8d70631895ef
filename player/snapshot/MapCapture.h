#pragma once

#include <QString>

class QWidget;

namespace tv {

// What the map shows, written as a 24-bit uncompressed BMP (bottom-up rows, 54-byte headers) for
// the printed page. The width is cut to a multiple of 4, so that rows carry no padding.
class MapCapture {
  public:
    static bool Save(QWidget* host, const QString& path);
};

}  // namespace tv
