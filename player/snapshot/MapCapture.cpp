#include "MapCapture.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tv {

bool MapCapture::Save(QWidget* host, const QString& path) {
    if (host == nullptr || path.isEmpty()) {
        return false;
    }
    const int width = host->width() / 4 * 4;
    const int height = host->height();
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The map engine draws into the host's native window: read what the screen shows there, and
    // fall back to Qt's own rendering of the widget when the screen cannot be read.
    QPixmap shot;
    if (QScreen* screen = host->screen(); screen != nullptr && host->isVisible()) {
        shot = screen->grabWindow(host->winId(), 0, 0, width, height);
    }
    if (shot.isNull() || shot.width() < width || shot.height() < height) {
        shot = host->grab(QRect(0, 0, width, height));
    }
    const QImage image =
        shot.toImage().copy(0, 0, width, height).convertToFormat(QImage::Format_RGB888);
    return !image.isNull() && image.save(path, "BMP");
}

}  // namespace tv
