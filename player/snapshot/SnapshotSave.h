#pragma once

#include <QDateTime>
#include <QString>

namespace tv {

// Saving a capture under a name the user chose: the name suggested, and which of the capture's
// two files the chosen extension asks for.
class SnapshotSave {
  public:
    // "yyyy-MM-dd hh-mm-ss_N" with N = index + 1.
    static QString SuggestedName(const QDateTime& now, int index);
    // base + ".jpg" for a target ending in .jpg, base + ".bmp" for .bmp (any case); else empty.
    static QString SourceFor(const QString& base, const QString& target);
    // Copies that file over the target; false (and the target untouched) when there is none.
    static bool Save(const QString& base, const QString& target);
};

}  // namespace tv
