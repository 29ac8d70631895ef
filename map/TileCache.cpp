/*
 * Implements a least-recently-used tile store: a newest-first list holds the images and a hash
 * maps each key to its list node.
 */
#include "map/TileCache.h"

namespace tv::carto {

const QImage* TileCache::Find(const TileKey& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) {
        return nullptr;
    }
    // splice relinks the node without copying the image, and list iterators stay valid, so index_
    // needs no update.
    entries_.splice(entries_.begin(), entries_, it.value());
    return &entries_.front().second;
}

void TileCache::Insert(const TileKey& key, const QImage& image) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
        it.value()->second = image;
        entries_.splice(entries_.begin(), entries_, it.value());
        return;
    }
    entries_.emplace_front(key, image);
    index_.insert(key, entries_.begin());
    while (entries_.size() > capacity_) {
        index_.remove(entries_.back().first);
        entries_.pop_back();
    }
}

void TileCache::Clear() {
    index_.clear();
    entries_.clear();
}

}  // namespace tv::carto
