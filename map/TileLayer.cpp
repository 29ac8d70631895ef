/*
 * Keeps the tile layer in step with a viewport. Prepare asks the TileSource for visible tiles that
 * are not cached, not known missing and not recently failed. OnArrived files each answer into the
 * cache, the missing set or the failure times and emits Changed. Paint draws cached tiles, else
 * part of a cached ancestor. The graticule is painted beneath unless every visible tile is cached.
 */
#include "map/TileLayer.h"

#include "map/GraticulePainter.h"

namespace tv::carto {

TileLayer::TileLayer(QObject* parent) : QObject(parent) {
    clock_.start();
}

TileLayer::~TileLayer() = default;

void TileLayer::SetSource(std::unique_ptr<TileWorker> worker) {
    // Destroying the old source also disconnects it, so its later answers no longer reach this
    // layer.
    source_.reset();
    cache_.Clear();
    missing_.clear();
    failedAt_.clear();
    if (!worker) {
        emit Changed();
        return;
    }
    source_ = std::make_unique<TileSource>(std::move(worker));
    connect(source_.get(), &TileSource::OpenFinished, this, [this] { emit Changed(); });
    connect(source_.get(), &TileSource::TileArrived, this, &TileLayer::OnArrived);
    emit Changed();
}

QList<TileKey> TileLayer::WindowTiles(const MapViewport& view) const {
    QList<TileKey> keys;
    if (view.Size().isEmpty()) {
        return keys;
    }
    const QRect tiles = view.VisibleTiles();
    // A row has 1 << zoom tiles. x wraps around the world, while y is clamped since the map does
    // not repeat north to south. Example: at zoom 2, x = -1 becomes 3.
    const int count = 1 << view.Zoom();
    for (int y = std::max(tiles.top(), 0); y <= std::min(tiles.bottom(), count - 1); ++y) {
        for (int x = tiles.left(); x <= tiles.right(); ++x) {
            const TileKey key{view.Zoom(), ((x % count) + count) % count, y};
            // At low zoom a wide window can show the same wrapped column twice; each key is listed
            // once.
            if (!keys.contains(key)) {
                keys.append(key);
            }
        }
    }
    return keys;
}

TileLayer::State TileLayer::StateOf(TileKey key) const {
    if (cache_.Contains(key)) {
        return State::Ready;
    }
    if (missing_.contains(key)) {
        return State::Absent;
    }
    const auto failed = failedAt_.constFind(key);
    // A failure blocks new requests for kRetryMs (30 s). After that the tile counts as Waiting
    // again, and the next Prepare asks for it again.
    if (failed != failedAt_.cend() && clock_.elapsed() - failed.value() < kRetryMs) {
        return State::Absent;
    }
    return State::Waiting;
}

void TileLayer::Prepare(const MapViewport& view) {
    // Nothing is requested once the source has opened unusable. Before the open answer arrives,
    // requests are still sent; they queue behind Open on the worker's thread.
    if (!source_ || (source_->IsOpened() && !source_->IsUsable())) {
        return;
    }
    const QList<TileKey> keys = WindowTiles(view);
    QSet<TileKey> wanted;
    for (const TileKey& key : keys) {
        if (StateOf(key) == State::Waiting) {
            wanted.insert(key);
            // Request ignores keys already pending, so calling Prepare on every repaint sends no
            // duplicate fetches.
            source_->Request(key);
        }
    }
    // Only the still-waiting visible tiles are kept; pending requests for tiles that left the
    // window are cancelled.
    source_->CancelExcept(wanted);
}

bool TileLayer::IsSettled(const MapViewport& view) const {
    if (!source_) {
        return true;
    }
    // An unopened source is never settled; an unusable one is settled at once, as no tile will
    // arrive.
    if (!source_->IsOpened()) {
        return false;
    }
    if (!source_->IsUsable()) {
        return true;
    }
    const QList<TileKey> keys = WindowTiles(view);
    return std::all_of(keys.begin(), keys.end(),
                       [this](const TileKey& key) { return StateOf(key) != State::Waiting; });
}

QString TileLayer::Attribution() const {
    return source_ && source_->IsUsable() ? source_->Attribution() : QString();
}

bool TileLayer::PaintFromParent(QPainter& painter, TileKey key, const QRect& target) {
    for (int up = 1; up <= 4 && key.z - up >= 0; ++up) {
        // Each level up halves x and y. Example: z5 x13 y6 with up 1 gives parent z4 x6 y3; mask 1
        // picks the quarter starting at (part, 0), with part = kTileSize / 2.
        const TileKey parent{key.z - up, key.x >> up, key.y >> up};
        // Find also marks the parent as just used, which keeps useful fallbacks in the cache.
        const QImage* image = cache_.Find(parent);
        if (image == nullptr) {
            continue;
        }
        const int part = WebMercator::kTileSize >> up;
        const int mask = (1 << up) - 1;
        const QRect source((key.x & mask) * part, (key.y & mask) * part, part, part);
        painter.drawImage(target, *image, source);
        return true;
    }
    return false;
}

void TileLayer::Paint(QPainter& painter, const MapViewport& view) {
    const QRect area(QPoint(0, 0), view.Size());
    const QList<TileKey> keys = WindowTiles(view);
    // An empty window counts as incomplete, so only the graticule shows.
    const bool complete =
        !keys.isEmpty() && std::all_of(keys.begin(), keys.end(),
                                       [this](const TileKey& key) { return cache_.Contains(key); });
    if (!complete) {
        GraticulePainter::Paint(painter, view, area);
    }
    if (!source_) {
        return;
    }
    const QPoint origin = view.Origin();
    const QRect tiles = view.VisibleTiles();
    const int count = 1 << view.Zoom();
    const int size = WebMercator::kTileSize;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int y = std::max(tiles.top(), 0); y <= std::min(tiles.bottom(), count - 1); ++y) {
        for (int x = tiles.left(); x <= tiles.right(); ++x) {
            const TileKey key{view.Zoom(), ((x % count) + count) % count, y};
            // The target uses the unwrapped x, so each wrapped copy lands where it appears on
            // screen.
            const QRect target(x * size - origin.x(), y * size - origin.y(), size, size);
            if (const QImage* image = cache_.Find(key)) {
                // Cached tiles are always kTileSize square, because OnArrived scales them, so they
                // are drawn unscaled at the top-left.
                painter.drawImage(target.topLeft(), *image);
            } else {
                PaintFromParent(painter, key, target);
            }
        }
    }
    painter.restore();
}

void TileLayer::OnArrived(TileKey key, const QImage& image, TileResult result) {
    switch (result) {
        case TileResult::Ok:
            // A success clears any earlier failure, so the retry window no longer applies.
            failedAt_.remove(key);
            if (image.size() != QSize(WebMercator::kTileSize, WebMercator::kTileSize)) {
                // Scaling on arrival lets Paint and PaintFromParent assume one tile size; the
                // aspect ratio is not kept.
                cache_.Insert(key, image.scaled(WebMercator::kTileSize, WebMercator::kTileSize,
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            } else {
                cache_.Insert(key, image);
            }
            break;
        case TileResult::Missing:
            missing_.insert(key);
            break;
        case TileResult::Failed:
            // The failure time is kept on the layer's clock, for the retry window StateOf checks.
            failedAt_.insert(key, clock_.elapsed());
            break;
    }
    emit Changed();
}

}  // namespace tv::carto
