#pragma once

#include <QHash>
#include <QImage>
#include <cstddef>
#include <list>
#include <utility>

#include "map/TileKey.h"

namespace tv::carto {

// The decoded tiles most recently used, up to a fixed count.
class TileCache {
  public:
    explicit TileCache(size_t capacity) : capacity_(capacity) {}

    // The tile, marked as just used; null when it is not here.
    const QImage* Find(const TileKey& key);
    bool Contains(const TileKey& key) const { return index_.contains(key); }
    void Insert(const TileKey& key, const QImage& image);
    void Clear();
    size_t Size() const { return entries_.size(); }

  private:
    using Entries = std::list<std::pair<TileKey, QImage>>;
    size_t capacity_;
    Entries entries_;  // most recent first
    QHash<TileKey, Entries::iterator> index_;
};

}  // namespace tv::carto
