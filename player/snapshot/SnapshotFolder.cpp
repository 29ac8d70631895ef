/*
 * Owns one QTemporaryDir under the system temp path and hands out fresh file paths in it from a
 * counter. Dropping the pointer deletes the folder, and after that every call sees an invalid
 * folder and returns empty results.
 */
#include "SnapshotFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tv {

SnapshotFolder::SnapshotFolder()
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                           QStringLiteral("/tarnview-snapshot-XXXXXX"))) {}

SnapshotFolder::~SnapshotFolder() = default;
SnapshotFolder::SnapshotFolder(SnapshotFolder&&) noexcept = default;
SnapshotFolder& SnapshotFolder::operator=(SnapshotFolder&&) noexcept = default;

// A moved-from or removed folder has a null dir_ and counts as invalid.
bool SnapshotFolder::IsValid() const {
    return dir_ && dir_->isValid();
}

QString SnapshotFolder::Path() const {
    return IsValid() ? dir_->path() : QString();
}

QString SnapshotFolder::NewName(const QString& prefix, const QString& extension) {
    if (!IsValid()) {
        return {};
    }
    // Only this program writes into the folder (mode 0700), so a counter is unique.
    for (;;) {
        // The counter only grows. A number is skipped when the bare path exists, or the path with
        // the extension, ".bmp" or ".jpg". For example, prefix "cap" with next_ at 2 tries cap3
        // first.
        const QString path = dir_->filePath(prefix + QString::number(++next_));
        if (!QFileInfo::exists(path) && !QFileInfo::exists(path + extension) &&
            !QFileInfo::exists(path + QStringLiteral(".bmp")) &&
            !QFileInfo::exists(path + QStringLiteral(".jpg"))) {
            return path + extension;
        }
    }
}

void SnapshotFolder::Remove() {
    dir_.reset();
}

}  // namespace tv
