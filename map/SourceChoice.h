#pragma once

#include <QString>
#include <memory>

#include "map/TileWorker.h"

namespace tv::carto {

// Where the tiles of a map come from, decided from the map type and the source text.
struct SourceChoice {
    enum class Kind { None, Online, Folder, Mbtiles };
    Kind kind = Kind::None;
    QString location;  // URL template, folder or file
    QString attribution;

    // "default", empty or a page of the old web engine (".html") pick the type's built-in source:
    // "Map/<type>.mbtiles" or "Map/<type>/" in the program folder, else the type's online
    // template (none when TARNVIEW_MAP_OFFLINE is set). A text with "{z}", "{x}" and "{y}" is an
    // online template; an existing file an MBTiles file; an existing folder a tile folder. Anything
    // else gives no source: the map shows its background.
    static SourceChoice Resolve(int mapType, const QString& source, const QString& programFolder);
    // Display name of a map type for the picker.
    static QString TypeName(int mapType);

    // The worker that reads this source; null for Kind::None.
    std::unique_ptr<TileWorker> CreateWorker() const;
};

}  // namespace tv::carto
