/*
 * Shared decode step for tile workers: it rejects empty or oversized data and converts each
 * decoded image to premultiplied ARGB32.
 */
#include "map/TileWorker.h"

namespace tv::carto {

QImage TileWorker::Decode(const QByteArray& data) {
    if (data.isEmpty() || data.size() > kMaxTileBytes) {
        return {};
    }
    QImage image = QImage::fromData(data);
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tv::carto
