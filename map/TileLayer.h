#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QSet>
#include <memory>

#include "map/MapViewport.h"
#include "map/TileCache.h"
#include "map/TileKey.h"
#include "map/TileSource.h"

namespace tv::carto {

// The tiles under the map: asks the source for what the window shows, keeps recent tiles in
// memory and paints them, a coarser cached tile scaled up, or the graticule where none is at hand.
class TileLayer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCacheTiles = 256;
    static constexpr qint64 kRetryMs = 30000;

    explicit TileLayer(QObject* parent = nullptr);
    ~TileLayer() override;
    TileLayer(const TileLayer&) = delete;
    TileLayer& operator=(const TileLayer&) = delete;

    // Replaces the source (null: background only) and forgets every tile of the old one.
    void SetSource(std::unique_ptr<TileWorker> worker);
    bool HasSource() const { return source_ != nullptr; }
    // Requests the window's tiles that are neither at hand nor known to be missing, and cancels
    // requests for tiles that left the window.
    void Prepare(const MapViewport& view);
    void Paint(QPainter& painter, const MapViewport& view);
    // True when the source has opened and every tile of the window has arrived or failed.
    bool IsSettled(const MapViewport& view) const;
    QString Attribution() const;

  signals:
    void Changed();

  private:
    enum class State { Ready, Waiting, Absent };
    State StateOf(TileKey key) const;
    QList<TileKey> WindowTiles(const MapViewport& view) const;
    bool PaintFromParent(QPainter& painter, TileKey key, const QRect& target);
    void OnArrived(TileKey key, const QImage& image, TileResult result);

    std::unique_ptr<TileSource> source_;
    TileCache cache_{kCacheTiles};
    QSet<TileKey> missing_;
    QHash<TileKey, qint64> failedAt_;
    QElapsedTimer clock_;
};

}  // namespace tv::carto
