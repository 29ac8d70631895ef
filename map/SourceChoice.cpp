/*
 * Turns a map type and the source text into a SourceChoice, and a SourceChoice into the worker
 * that reads it. Local files are classified by what exists on disk when Resolve runs. Only the
 * built-in online fallback carries an attribution. CreateWorker places the online disk cache under
 * the platform's generic cache folder.
 */
#include "map/SourceChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "map/FolderTileWorker.h"
#include "map/MbtilesTileWorker.h"
#include "map/OnlineTileWorker.h"

namespace tv::carto {
namespace {

const char kOsmTemplate[] = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
const char kOsmAttribution[] = "\u00a9 OpenStreetMap contributors";

bool IsTemplate(const QString& text) {
    return text.contains(QLatin1String("{z}")) && text.contains(QLatin1String("{x}")) &&
           text.contains(QLatin1String("{y}"));
}

// A folder is tested before a file; a path that exists as neither gives the default None choice.
// The stored location is absolute, so a later change of current directory does not change its
// meaning.
SourceChoice FromPath(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return {SourceChoice::Kind::Folder, info.absoluteFilePath(), {}};
    }
    if (info.isFile()) {
        return {SourceChoice::Kind::Mbtiles, info.absoluteFilePath(), {}};
    }
    return {};
}

SourceChoice BuiltIn(int mapType, const QString& programFolder) {
    // An empty program folder skips the local lookup and goes straight to the online fallback.
    if (!programFolder.isEmpty()) {
        const QDir mapFolder(QDir(programFolder).filePath(QStringLiteral("Map")));
        // Example: type 2 with program folder P tries the file P/Map/2.mbtiles, then the folder
        // P/Map/2.
        const QString base = mapFolder.filePath(QString::number(mapType));
        if (QFileInfo(base + QStringLiteral(".mbtiles")).isFile()) {
            return FromPath(base + QStringLiteral(".mbtiles"));
        }
        if (QFileInfo(base).isDir()) {
            return FromPath(base);
        }
    }
    // Type 3 takes BD-09 positions, which no public XYZ server draws in.
    if (mapType == 3 || qEnvironmentVariableIsSet("TARNVIEW_MAP_OFFLINE")) {
        return {};
    }
    return {SourceChoice::Kind::Online, QString::fromLatin1(kOsmTemplate),
            QString::fromUtf8(kOsmAttribution)};
}

}  // namespace

SourceChoice SourceChoice::Resolve(int mapType, const QString& source,
                                   const QString& programFolder) {
    const QString text = source.trimmed();
    // The ".html" and ".htm" endings are matched case-insensitively, so "Index.HTM" also picks the
    // built-in source.
    if (text.isEmpty() || text.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0 ||
        text.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        text.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        return BuiltIn(mapType, programFolder);
    }
    // Tested before the path lookup, so a template is never looked up on disk; a template given
    // this way carries no attribution.
    if (IsTemplate(text)) {
        return {Kind::Online, text, {}};
    }
    return FromPath(text);
}

QString SourceChoice::TypeName(int mapType) {
    switch (mapType) {
        case 0:
            return QStringLiteral("Street map");
        case 3:
            return QStringLiteral("Street map (BD-09)");
        // Any other number gets a generic name, e.g. 7 gives "Map type 7".
        default:
            return QStringLiteral("Map type %1").arg(mapType);
    }
}

std::unique_ptr<TileWorker> SourceChoice::CreateWorker() const {
    switch (kind) {
        case Kind::Online: {
            const QString cache =
                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                QStringLiteral("/tarnview/tiles");
            return std::make_unique<OnlineTileWorker>(location, cache, attribution);
        }
        case Kind::Folder:
            return std::make_unique<FolderTileWorker>(location);
        case Kind::Mbtiles:
            return std::make_unique<MbtilesTileWorker>(location);
        // None falls out of the switch to the null return.
        case Kind::None:
            break;
    }
    return nullptr;
}

}  // namespace tv::carto
