/*
 * Makes synthetic map tiles and writes them to disk for the map tests. Each key gets a pale colour
 * derived from its z, x and y. It is rendered as a 256-pixel square with an outline and a "z/x/y"
 * label, and can be encoded as PNG. TileAt and Around choose keys from a longitude, latitude and
 * zoom. WriteMbtiles stores PNG tiles in an SQLite MBTiles file, and WriteFolder saves images as
 * folder/z/x/y.png.
 */
#include "TileFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <numbers>

namespace tv::carto::test {

QColor TileFixture::ColorOf(TileKey key) {
    // Mixes the key into a hue from 0 to 359: for z=1, x=1, y=0 it is 47 + 0 + 29 = 76.
    const int hue = (key.x * 47 + key.y * 101 + key.z * 29) % 360;
    // Going through rgb() yields an RGB-spec colour, so it compares equal to a QColor built from a
    // rendered pixel.
    return QColor(QColor::fromHsv(hue, 60, 235).rgb());
}

QImage TileFixture::Render(TileKey key) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(ColorOf(key));
    QPainter painter(&image);
    painter.setPen(QColor(80, 80, 80));
    // Outlines the edge pixels, so the seams between neighbouring tiles show.
    painter.drawRect(0, 0, 255, 255);
    painter.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
                     QStringLiteral("%1/%2/%3").arg(key.z).arg(key.x).arg(key.y));
    return image;
}

QByteArray TileFixture::Png(TileKey key) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Render(key).save(&buffer, "PNG");
    return bytes;
}

TileKey TileFixture::TileAt(double lon, double lat, int zoom) {
    // n is the number of tiles along each side at this zoom, 2^zoom.
    const double n = std::ldexp(1.0, zoom);
    const double s = std::sin(lat * std::numbers::pi / 180.0);
    // Web Mercator row as a fraction from the top. At the equator s = 0 gives 0.5, so TileAt(0, 0,
    // 1) lands on tile {1, 1, 1}.
    const double y = 0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi);
    return {zoom, static_cast<int>((lon + 180.0) / 360.0 * n), static_cast<int>(y * n)};
}

std::vector<TileKey> TileFixture::Around(double lon, double lat, int zoom, int radius) {
    std::vector<TileKey> keys;
    // The 21 tiles of zooms 0 to 2 come first, then (2·radius+1)² tiles at zoom; radius 1 gives 30
    // keys.
    for (int z = 0; z <= 2; ++z) {
        for (int x = 0; x < (1 << z); ++x) {
            for (int y = 0; y < (1 << z); ++y) {
                keys.push_back({z, x, y});
            }
        }
    }
    const TileKey c = TileAt(lon, lat, zoom);
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            keys.push_back({zoom, c.x + dx, c.y + dy});
        }
    }
    return keys;
}

bool TileFixture::WriteMbtiles(const QString& file, const std::vector<TileKey>& keys,
                               const QString& attribution) {
    const QString name = QStringLiteral("fixture-writer");
    bool ok = false;
    {
        // A named connection keeps the default connection untouched. The inner scope destroys db
        // and q before removeDatabase, which Qt needs for the connection to be removed while
        // unused.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)")) &&
                 q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column "
                                       "INTEGER, tile_row INTEGER, tile_data BLOB)"));
            // Positional binds are taken in order and consumed by each exec, so every row binds
            // exactly two values.
            q.prepare(QStringLiteral("INSERT INTO metadata VALUES (?, ?)"));
            for (const auto& [k, v] : {std::pair{QStringLiteral("name"), QStringLiteral("fixture")},
                                       std::pair{QStringLiteral("format"), QStringLiteral("png")},
                                       std::pair{QStringLiteral("attribution"), attribution}}) {
                q.addBindValue(k);
                q.addBindValue(v);
                ok = ok && q.exec();
            }
            // All tile rows go into one transaction instead of one commit per row.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)"));
            for (const TileKey& key : keys) {
                q.addBindValue(key.z);
                q.addBindValue(key.x);
                // MBTiles counts rows from the south: at z=2, y=0 becomes row 3.
                q.addBindValue((1 << key.z) - 1 - key.y);
                q.addBindValue(Png(key));
                ok = ok && q.exec();
            }
            // commit runs before ok is tested, so the transaction is closed even after a failed
            // insert.
            ok = db.commit() && ok;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TileFixture::WriteFolder(const QString& folder, const std::vector<TileKey>& keys) {
    for (const TileKey& key : keys) {
        // Stops at the first failure; tiles already saved stay on disk.
        const QString dir = QStringLiteral("%1/%2/%3").arg(folder).arg(key.z).arg(key.x);
        if (!QDir().mkpath(dir) ||
            !Render(key).save(QStringLiteral("%1/%2.png").arg(dir).arg(key.y))) {
            return false;
        }
    }
    return true;
}

}  // namespace tv::carto::test
