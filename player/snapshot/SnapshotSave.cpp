#include "SnapshotSave.h"

#include <QFile>
#include <QFileInfo>

namespace tv {

QString SnapshotSave::SuggestedName(const QDateTime& now, int index) {
    return now.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QLatin1Char('_') +
           QString::number(index + 1);
}

QString SnapshotSave::SourceFor(const QString& base, const QString& target) {
    const QString extension = QFileInfo(target).suffix().toLower();
    if (extension == QLatin1String("jpg")) {
        return base + QStringLiteral(".jpg");
    }
    if (extension == QLatin1String("bmp")) {
        return base + QStringLiteral(".bmp");
    }
    return {};
}

bool SnapshotSave::Save(const QString& base, const QString& target) {
    const QString source = SourceFor(base, target);
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        return false;
    }
    // The save dialog has asked before overwriting; copy beside it first so that a failed copy
    // leaves the old file in place.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial)) {
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

}  // namespace tv
