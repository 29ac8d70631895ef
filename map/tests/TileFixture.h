#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

#include "map/TileKey.h"

namespace tv::carto::test {

// Coloured, labelled tiles made on the spot, written as an MBTiles file or a tile folder.
class TileFixture {
  public:
    // A pale colour that differs between neighbouring tiles and never matches the vehicle's.
    static QColor ColorOf(TileKey key);
    static QImage Render(TileKey key);
    static QByteArray Png(TileKey key);

    // Every tile of zooms 0..2, and at `zoom` the square of tiles within `radius` of the one
    // holding lon/lat.
    static std::vector<TileKey> Around(double lon, double lat, int zoom, int radius);
    static TileKey TileAt(double lon, double lat, int zoom);

    // Writes an MBTiles file (rows counted from the south, as the format wants).
    static bool WriteMbtiles(const QString& file, const std::vector<TileKey>& keys,
                             const QString& attribution);
    static bool WriteFolder(const QString& folder, const std::vector<TileKey>& keys);
};

}  // namespace tv::carto::test
