/*
 * Writes or removes the text note stored beside a conversion's output.
 */
#include "NoteFile.h"

#include <QFile>
#include <QSaveFile>

namespace tv {

NoteFile::NoteFile(const QString& outputPath) : path_(outputPath + QStringLiteral(".txt")) {}

bool NoteFile::Write(const QString& text) const {
    if (text.isEmpty()) {
        return false;
    }
    // QSaveFile replaces the older note only on commit, so a failed write keeps it.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(text.toUtf8());
    return file.commit();
}

void NoteFile::Remove() const {
    QFile::remove(path_);
}

}  // namespace tv
