#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include "map/TileKey.h"

namespace tv::carto {

// Reads tiles of one source. Lives on the source's own thread: every call arrives there and every
// signal crosses back to the GUI thread queued, so no file or network wait reaches the GUI.
class TileWorker : public QObject {
    Q_OBJECT
  public:
    TileWorker() = default;
    ~TileWorker() override = default;
    TileWorker(const TileWorker&) = delete;
    TileWorker& operator=(const TileWorker&) = delete;

    // Called once, first. Must emit Opened.
    virtual void Open() = 0;
    // Must emit Fetched for the key, now or later, unless the fetch is cancelled.
    virtual void Fetch(TileKey key) = 0;
    // Drops fetches still under way for keys outside keep; they report nothing.
    virtual void CancelExcept(const QSet<TileKey>& keep) { Q_UNUSED(keep); }

    // Longest accepted encoded tile.
    static constexpr qint64 kMaxTileBytes = qint64{4} * 1024 * 1024;

    // Decodes an encoded tile into a drawable image; a null image when it is no picture.
    static QImage Decode(const QByteArray& data);

  signals:
    void Opened(bool ok, QString attribution);
    void Fetched(tv::carto::TileKey key, QImage image, tv::carto::TileResult result);
};

}  // namespace tv::carto
