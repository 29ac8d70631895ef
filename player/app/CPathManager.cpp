/*
 * Builds the theme image folder paths once, at construction, from the style number in UIStyle.ini
 * and that style's folder name.
 */
#include "player/app/CPathManager.h"

#include <string>

#include "common/IniFile.h"
#include "player/app/ProgramFolders.h"

namespace tv {

CPathManager::CPathManager(const QString& programFolder) {
    std::string style = (programFolder + kStyleFileName).toStdString();
    // UI_STYLE n selects section STYLE<n>; 2 reads STYLE2. A missing file or key gives style 0,
    // and a missing FOLDER gives "Default".
    int number = IniFile::GetInt(style, "CONFIG", "UI_STYLE", 0);
    QString folder = QString::fromStdString(
        IniFile::GetString(style, "STYLE" + std::to_string(number), "FOLDER", "Default"));
    // The folder name is cut to 259 characters.
    folder.truncate(kMaxFolderLength);
    QString theme = programFolder + QStringLiteral("Theme/");
    themeFolder_ = theme + folder + QLatin1Char('/');
    commonFolder_ = theme + QStringLiteral("Common/");
    logoFolder_ = theme + QStringLiteral("Logo/");
    sliderFolder_ = theme + QStringLiteral("slider/");
}

CPathManager& CPathManager::Instance() {
    // Built on the first call; the folders stay fixed afterwards.
    static CPathManager manager(ProgramFolders::Detect().ProgramFolder());
    return manager;
}

}  // namespace tv
