#pragma once

#include <QHashFunctions>
#include <QMetaType>

namespace tv::carto {

// One tile of the XYZ scheme: y counts from the north edge.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileKey& a, const TileKey& b) = default;
};

inline size_t qHash(const TileKey& key, size_t seed = 0) {
    return ::qHashMulti(seed, key.z, key.x, key.y);
}

// How a fetch ended: Missing is final (no such tile), Failed may succeed later.
enum class TileResult { Ok, Missing, Failed };

}  // namespace tv::carto

Q_DECLARE_METATYPE(tv::carto::TileKey)
Q_DECLARE_METATYPE(tv::carto::TileResult)
