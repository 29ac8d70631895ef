/*
 * Serves tiles from a folder tree. Open reports whether the folder is a readable directory, along
 * with the first 512 bytes of attribution.txt read as UTF-8 and trimmed, or an empty text when
 * that file is absent. Fetch tries png, jpg and then jpeg.
 */
#include "map/FolderTileWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv::carto {

void FolderTileWorker::Open() {
    const QFileInfo info(folder_);
    QString attribution;
    QFile note(QDir(folder_).filePath(QStringLiteral("attribution.txt")));
    if (note.open(QIODevice::ReadOnly)) {
        attribution = QString::fromUtf8(note.read(512)).trimmed();
    }
    emit Opened(info.isDir() && info.isReadable(), attribution);
}

void FolderTileWorker::Fetch(TileKey key) {
    static const char* const kExtensions[] = {"png", "jpg", "jpeg"};
    const QString base =
        QStringLiteral("%1/%2/%3/%4.").arg(folder_).arg(key.z).arg(key.x).arg(key.y);
    for (const char* ext : kExtensions) {
        QFile file(base + QLatin1String(ext));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The first file that opens decides the result. A file that is too large, or one that does
        // not decode, reports Missing without trying the other extensions.
        if (file.size() > kMaxTileBytes) {
            emit Fetched(key, {}, TileResult::Missing);
            return;
        }
        QImage image = Decode(file.readAll());
        emit Fetched(key, image, image.isNull() ? TileResult::Missing : TileResult::Ok);
        return;
    }
    emit Fetched(key, {}, TileResult::Missing);
}

}  // namespace tv::carto
