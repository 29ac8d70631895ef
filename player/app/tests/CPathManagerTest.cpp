/*
 * Checks the theme folders that CPathManager builds from the program folder and UIStyle.ini.
 */
#include "player/app/CPathManager.h"

#include <gtest/gtest.h>

#include "AppTestFiles.h"

namespace tv {
namespace {

TEST(CPathManagerTest, DefaultStyleWithoutAStyleFile) {
    AppRoot root;
    QString program = root.Folders().ProgramFolder();
    CPathManager paths(program);
    EXPECT_EQ(paths.ThemeFolder(), program + "Theme/Default/");
    EXPECT_EQ(paths.CommonFolder(), program + "Theme/Common/");
    EXPECT_EQ(paths.LogoFolder(), program + "Theme/Logo/");
    EXPECT_EQ(paths.SliderFolder(), program + "Theme/slider/");
    // A theme image path is the theme folder plus the file name.
    EXPECT_EQ(paths.ThemeImage("video_bk.jpg"), program + "Theme/Default/video_bk.jpg");
}

TEST(CPathManagerTest, StyleNumberSelectsItsFolder) {
    AppRoot root;
    QString program = root.Folders().ProgramFolder();
    // UI_STYLE=2 takes FOLDER from section STYLE2.
    AppRoot::Write(program + "UIStyle.ini",
                   "[CONFIG]\nUI_STYLE=2\n[STYLE0]\nFOLDER=Default\n[STYLE2]\nFOLDER=Night\n");
    EXPECT_EQ(CPathManager(program).ThemeFolder(), program + "Theme/Night/");

    // Style 1 has no section of its own, so the result is Default.
    AppRoot::Write(program + "UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n");
    EXPECT_EQ(CPathManager(program).ThemeFolder(), program + "Theme/Default/");

    // With no CONFIG section style 0 is used, and its 300-character folder name is cut to 259
    // characters.
    AppRoot::Write(program + "UIStyle.ini", "[STYLE0]\nFOLDER=" + QByteArray(300, 'n') + "\n");
    EXPECT_EQ(CPathManager(program).ThemeFolder(), program + "Theme/" + QString(259, 'n') + "/");
}

}  // namespace
}  // namespace tv
