/*
 * Reads the About-box version text or falls back to the built-in one.
 */
#include "player/app/VersionInfo.h"

#include "common/IniFile.h"

namespace tv {

QString VersionInfo::Read(const QString& programFolder) {
    // The folder is joined without a separator, so it must end with one: "/opt/tv/" gives
    // "/opt/tv/ver.ini".
    std::string path = (programFolder + QLatin1String(kFileName)).toStdString();
    QString version = QString::fromStdString(IniFile::GetString(path, "FILE", "VERSION", ""));
    return version.isEmpty() ? BuildVersion() : version;
}

QString VersionInfo::BuildVersion() {
    return QStringLiteral(TARNVIEW_VERSION);
}

}  // namespace tv
