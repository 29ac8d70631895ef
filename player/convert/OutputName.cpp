#include "OutputName.h"

namespace tv {

namespace {
// Where the recorder's file names carry the start time "HHMMSS" (n_YYYYMMDD-HHMMSS_...).
constexpr int kTimeAt = 11;
constexpr int kTimeLength = 6;

QString Stamp(const QTime& time) {
    return time.toString(QStringLiteral("HHmmss"));
}

QString BaseName(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}
}  // namespace

OutputName::OutputName(const QString& firstPath, const QTime& recordStart, const QTime& from,
                       bool later) {
    QString path = firstPath;
    if (later) {
        const qsizetype at = path.indexOf(Stamp(recordStart));
        if (at >= 0) {
            path.replace(at, kTimeLength, Stamp(from));
        }
    }
    plain_ = BaseName(path);
    stamped_ = plain_;
    // A name shorter than the recorder's pattern keeps its length: only what lies inside it is
    // overwritten.
    const QString stamp = Stamp(from);
    for (int i = 0; i < kTimeLength && kTimeAt + i < stamped_.size(); ++i) {
        stamped_[kTimeAt + i] = stamp[i];
    }
}

QString OutputName::Path(const QString& folder, bool reencode,
                         const std::function<bool(const QString&)>& exists) const {
    QString path = folder + stamped_ + QLatin1String(kExtension);
    if (!reencode) {
        return path;
    }
    for (int n = 1; exists(path); ++n) {
        path = folder + plain_ + QStringLiteral("_%1").arg(n) + QLatin1String(kExtension);
    }
    return path;
}

}  // namespace tv
