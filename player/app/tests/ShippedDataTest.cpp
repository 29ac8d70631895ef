// The data of the program folder as the build lays it out.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/IniFile.h"
#include "player/app/CLangMgr.h"
#include "player/app/CLanguage.h"
#include "player/app/CPathManager.h"
#include "player/app/SettingKeys.h"
#include "player/app/VersionInfo.h"

namespace tv {
namespace {

// The build supplies TARNVIEW_DIST_DIR, and the trailing slash lets file names be appended
// directly.
const QString kProgram = QStringLiteral(TARNVIEW_DIST_DIR "/");

// Both ends are included, so Range(3, 5) gives 3, 4, 5, and first greater than last gives an empty
// vector.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

// Every text number the windows ask for.
std::vector<int> TextNumbers() {
    // The grouping is only for reading, because each number is checked on its own. A duplicate
    // would just be checked twice.
    std::vector<int> numbers = {
        // message box buttons, About box, main window, menus
        1001, 1002, 1005, 101, 10207, 10209, 10208, 2000, 2001, 2002, 2020, 2041, 2060, 2061, 21116,
        10035,
        // navigation pane, channel window menu
        10004, 4001, 10036, 10646, 10647, 10648, 10649,
        // control bar lists, mosaic question, password dialog
        21100, 10100, 10101, 10102, 10103, 10120, 10813, 10651, 10652, 10653, 10654, 10655, 10656,
        // system setup
        10201, 10800, 10801, 10802, 10803, 10804, 10805, 10806, 10807, 10808, 10814, 10815, 10816,
        11000, 11001, 10009, 10010, 11056, 20902, 11058, 10003, 10606,
        // file lists
        10000, 10001, 10002, 10005, 10006, 10007, 10011, 10012, 10037, 10038, 10039, 10040, 9999,
        20802, 2022, 2025, 21000, 11096,
        // timeline and curves
        10203, 10204, 10205,
        // map and GPS export
        10809, 10810, 10811, 10812, 20050, 20310, 20402, 20409, 20507, 20508,
        // conversion
        11004, 11051, 11054, 11055, 11059, 11060, 11061, 11081, 11082, 11084, 20900, 20901,
        // snapshots and notes
        20501, 20502, 20503, 20505, 20506, 20509,
        // network mapping
        20801};
    // Each pair is an inclusive span expanded with Range. For example, {10014, 10034} adds 21
    // numbers and {21117, 21117} adds only 21117.
    for (auto [first, last] :
         {std::pair{10014, 10034}, std::pair{10111, 10119}, std::pair{21118, 21124},
          std::pair{20300, 20304}, std::pair{20601, 20608}, std::pair{11085, 11093},
          std::pair{21101, 21115}, std::pair{21117, 21117}}) {
        for (int n : Range(first, last)) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// Collects the numeric keys of an ini-style file. A line counts when it starts, after optional
// whitespace, with digits followed by optional whitespace and '='. Section headers, comments and
// non-numeric keys are ignored, and a file that cannot be opened fails the expectation.
QSet<int> NumbersIn(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QSet<int> numbers;
    static const QRegularExpression key(QStringLiteral("^\\s*(\\d+)\\s*="));
    for (const QByteArray& line : file.readAll().split('\n')) {
        auto match = key.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            // A key repeated in the file collapses into one entry, so the later comparison is
            // about which numbers exist, not how often.
            numbers.insert(match.captured(1).toInt());
        }
    }
    return numbers;
}

TEST(ShippedDataTest, EveryLanguageHasEveryText) {
    CLangMgr manager(kProgram);
    // The shipped Lang.ini is expected to list exactly two languages.
    ASSERT_EQ(manager.LanguageCount(), 2);
    // English comes first and is the current language of a new installation.
    EXPECT_EQ(manager.CurrentLanguage(), 0);
    EXPECT_EQ(manager.ReadLanguage(), kProgram + "Language/English.ini");

    QSet<int> first;
    for (int k = 0; k < manager.LanguageCount(); ++k) {
        // In Lang.ini the file names sit in [FILE_NAME] as FILE0, FILE1 and so on, and each
        // language's names for all languages sit in [LANGk] as NAME0, NAME1 and so on.
        std::string list = (kProgram + "Lang.ini").toStdString();
        QString name = QString::fromStdString(
            IniFile::GetString(list, "FILE_NAME", "FILE" + std::to_string(k), ""));
        // Every failure inside this iteration is tagged with the language file's name.
        SCOPED_TRACE(name.toStdString());
        QString path = kProgram + "Language/" + name;
        CLanguage language;
        ASSERT_TRUE(language.SetFile(path));
        for (int number : TextNumbers()) {
            // Trimming makes a text of only spaces count as missing.
            EXPECT_FALSE(language.GetText(number).trimmed().isEmpty()) << number;
        }
        // Every language names every language.
        for (int n = 0; n < manager.LanguageCount(); ++n) {
            EXPECT_FALSE(
                IniFile::GetString(list, "LANG" + std::to_string(k), "NAME" + std::to_string(n), "")
                    .empty());
        }
        // And no language has a text the other lacks.
        QSet<int> numbers = NumbersIn(path);
        // The first language's set of numbers is the reference, and each later file must match it
        // exactly, so an extra text fails as well as a missing one.
        if (k == 0) {
            first = numbers;
        } else {
            EXPECT_EQ(numbers, first);
        }
    }
}

TEST(ShippedDataTest, SpaceAfterTheErrorCodeLabelSurvivesReading) {
    CLanguage language;
    ASSERT_TRUE(language.SetFile(kProgram + "Language/English.ini"));
    // The expected value keeps its trailing space, so reading a value must not trim it.
    EXPECT_EQ(language.GetText(21109), "Error code: ");
}

TEST(ShippedDataTest, DefaultSettingsMatchTheBuiltInDefaults) {
    std::string ini = (kProgram + "Tarnview.ini").toStdString();
    for (const IntSetting& setting : keys::kIntSettings) {
        // "<absent>" as the default makes a missing key show up as a readable mismatch instead of
        // an empty string.
        EXPECT_EQ(IniFile::GetString(ini, setting.section, setting.key, "<absent>"),
                  std::to_string(setting.fallback))
            << setting.section << "/" << setting.key;
    }
    for (const TextSetting& setting : keys::kTextSettings) {
        if (std::string(setting.key) == keys::kPasswordTable.key) {
            continue;  // the built-in table is not spelled out for every user
        }
        EXPECT_EQ(IniFile::GetString(ini, setting.section, setting.key, "<absent>"),
                  setting.fallback)
            << setting.section << "/" << setting.key;
    }
}

TEST(ShippedDataTest, VersionFileHoldsTheBuildsVersion) {
    EXPECT_EQ(VersionInfo::Read(kProgram), VersionInfo::BuildVersion());
    // Read falls back to the build's version when ver.ini is missing, so the file's existence is
    // checked separately to show the value really came from it.
    EXPECT_TRUE(QFileInfo::exists(kProgram + "ver.ini"));
}

TEST(ShippedDataTest, EveryThemeImageIsThereAndReadable) {
    CPathManager paths(kProgram);
    EXPECT_EQ(paths.ThemeFolder(), kProgram + "Theme/Default/");

    std::vector<QString> images;
    // Each of these 23 control names has four images, one per state, giving 92 paths.
    for (const char* word :
         {"play",       "pause",      "stop",       "full",        "snap",      "frame_foward",
          "frame_back", "efficient",  "left_right", "up_down",     "mosaic",    "plus",
          "less",       "backward",   "forward",    "fast_foward", "fast_back", "pip",
          "play_sound", "stop_sound", "voice",      "track_plus",  "track_less"}) {
        for (const char* form : {"_normal.jpg", "_over.jpg", "_focus.jpg", "_disable.jpg"}) {
            images.push_back(paths.ThemeFolder() + word + form);
        }
    }
    for (const char* name : {"play_foucs.jpg", "video_bk.jpg", "msg_tip.png", "progress_sel.bmp",
                             "progress_thumb.bmp", "slider_sound_sel.bmp", "slider_sound.bmp",
                             "slider_sound_thumb.bmp", "curve/time_scale_thumb.png"}) {
        images.push_back(paths.ThemeFolder() + name);
    }
    // The same six slider parts are expected both in SliderFolder and in the theme's slider
    // subfolder.
    for (const QString& folder : {paths.SliderFolder(), paths.ThemeFolder() + "slider/"}) {
        for (const char* name :
             {"slider_bk_left.jpg", "slider_bk_mid.jpg", "slider_bk_right.jpg",
              "slider_thumb_left.png", "slider_thumb_mid.png", "slider_thumb_right.png"}) {
            images.push_back(folder + name);
        }
    }
    images.push_back(paths.CommonFolder() + "zoom_in.png");
    images.push_back(paths.CommonFolder() + "zoom_out.png");
    images.push_back(paths.LogoFolder() + "logo.png");

    for (const QString& path : images) {
        // A QImage is null both when the file is missing and when it cannot be decoded, so this
        // catches either case.
        QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
    }
    // The time-axis slider's ends have the widths it draws them at.
    EXPECT_EQ(QImage(paths.SliderFolder() + "slider_bk_left.jpg").width(), 5);
    EXPECT_EQ(QImage(paths.SliderFolder() + "slider_thumb_right.png").width(), 6);
    // The track buttons are expected at exactly 28 by 21 pixels.
    EXPECT_EQ(QImage(paths.ThemeFolder() + "track_plus_normal.jpg").size(), QSize(28, 21));
}

}  // namespace
}  // namespace tv
