/*
 * Parses the text that gio prints, and builds SMB locations from a host and a folder.
 */
#include "GioOutput.h"

#include <QUrl>

namespace tv {

QStringList GioOutput::SmbMounts(const QString& listing) {
    static const QString kArrow = QStringLiteral(" -> ");
    QStringList mounts;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const qsizetype arrow = line.indexOf(kArrow);
        if (arrow < 0 || !line.trimmed().startsWith(QLatin1String("Mount("))) {
            continue;
        }
        const QString location = line.mid(arrow + kArrow.size()).trimmed();
        if (location.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive) &&
            !mounts.contains(location)) {
            mounts << location;
        }
    }
    return mounts;
}

QString GioOutput::LocalPath(const QString& info) {
    static const QString kKey = QStringLiteral("local path:");
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The first matching line wins; the key is matched case-sensitively.
        if (trimmed.startsWith(kKey)) {
            return trimmed.mid(kKey.size()).trimmed();
        }
    }
    return {};
}

QString GioOutput::ShareUri(const QString& host, const QString& folder) {
    if (host.isEmpty() || folder.isEmpty() || folder.contains(QLatin1Char('/'))) {
        return {};
    }
    QUrl url;
    url.setScheme(QStringLiteral("smb"));
    url.setHost(host, QUrl::StrictMode);
    url.setPath(QLatin1Char('/') + folder);
    if (!url.isValid() || url.host().isEmpty()) {
        return {};
    }
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace tv
