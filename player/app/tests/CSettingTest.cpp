/*
 * Tests how CSetting finds, seeds and uses the user's Tarnview.ini: defaults on a first start,
 * copying an earlier version's file or the shipped one, and never replacing a user file that
 * already exists. It also covers where the output and GPS backup folders end up, the command-line
 * path taken at Load, and the Save methods, each of which writes the file at once so that a new
 * CSetting sees the change. Every test constructs CSetting from the fixture's folders and calls
 * Load before reading any value.
 */
#include "player/app/CSetting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "AppTestFiles.h"
#include "common/IniFile.h"

namespace tv {
namespace {

class CSettingTest : public ::testing::Test {
  protected:
    // With the program folder present and writable, Output and GPS_Backup are made beside the
    // program.
    void SetUp() override { QDir().mkpath(root_.Folders().ProgramFolder()); }

    // The path SettingsPath is expected to report.
    QString UserIni() const { return root_.Folders().UserFolder() + "Tarnview.ini"; }
    std::string Get(const char* section, const char* key) const {
        // The marker tells a missing key apart from an empty value.
        return IniFile::GetString(UserIni().toStdString(), section, key, "<absent>");
    }

    AppRoot root_;
};

TEST_F(CSettingTest, FirstStartWithoutAnySettingsUsesEveryDefault) {
    // No settings file exists anywhere under the root.
    CSetting settings(root_.Folders());
    settings.Load(CommandLine());

    // Load creates the user folder itself.
    EXPECT_TRUE(QFileInfo(root_.Folders().UserFolder()).isDir());
    EXPECT_EQ(settings.SettingsPath(), UserIni());
    EXPECT_EQ(settings.MapType(), 0);
    EXPECT_EQ(settings.FixGps(), 0);
    EXPECT_EQ(settings.TrackGps(), 0);
    EXPECT_EQ(settings.CarTimeout(), 2000);
    EXPECT_EQ(settings.Rgb16(), 0);
    EXPECT_EQ(settings.WaterMark(), 0);
    EXPECT_EQ(settings.IoAlarm(), 1);
    EXPECT_EQ(settings.FilmMode(), 1);
    EXPECT_EQ(settings.AutoCheck(), 1);
    EXPECT_EQ(settings.GpsType(), 1);
    // Each overlay group takes its own top default while sharing left 10.
    const CSetting::Overlay& acc = settings.OverlayGroup(CSetting::OverlayKind::Acc);
    EXPECT_EQ(acc.enable, 0);
    EXPECT_EQ(acc.top, 50);
    EXPECT_EQ(acc.left, 10);
    EXPECT_EQ(settings.OverlayGroup(CSetting::OverlayKind::Driver).top, 30);
    EXPECT_EQ(settings.OverlayGroup(CSetting::OverlayKind::LicenseNum).top, 70);
    EXPECT_EQ(settings.OverlayGroup(CSetting::OverlayKind::Plain).top, 10);
    EXPECT_TRUE(settings.LastFolder().isEmpty());
    EXPECT_TRUE(settings.LastAviFolder().isEmpty());
    EXPECT_TRUE(settings.CommandLineFolder().isEmpty());
    EXPECT_TRUE(settings.CommandLineFile().isEmpty());
    // With no password file there is no pointer and a count of 0.
    EXPECT_EQ(settings.PasswordPointer(), nullptr);
    EXPECT_EQ(settings.PasswordCount(), 0);

    // Output and GPS backup folders are made beside the program.
    EXPECT_EQ(settings.OutputFolder(), root_.Folders().ProgramFolder() + "Output/");
    EXPECT_EQ(settings.GpsBackupFolder(), root_.Folders().ProgramFolder() + "GPS_Backup/");
    EXPECT_TRUE(QFileInfo(settings.OutputFolder()).isDir());
    EXPECT_TRUE(QFileInfo(settings.GpsBackupFolder()).isDir());

    // Keys read where they are needed.
    EXPECT_EQ(settings.Read(keys::kWindowCount), 4);
    EXPECT_EQ(settings.Read(keys::kEfficient), 0);
    EXPECT_EQ(settings.Read(keys::kSpeedUnit), 1);
    EXPECT_EQ(settings.Read(keys::kTimeShow), 0);
    EXPECT_TRUE(settings.SavePassword());
    EXPECT_EQ(settings.TwoFrameDiffTime(), 300000);
    // LANG defaults to 1 and FILE1 is absent, so the fallback name is used.
    EXPECT_EQ(settings.LanguageName(), "chinese");
    EXPECT_EQ(settings.Read(keys::kLongitude), "113.93428055555556");
    EXPECT_EQ(settings.Read(keys::kLatitude), "22.553338888888891");
}

TEST_F(CSettingTest, EarlierVersionsSettingsAreCopiedAndUsed) {
    // The earlier version's file uses CRLF line ends; the copy is compared byte for byte, so these
    // must survive.
    const QByteArray old =
        "[MAP]\r\nTYPE=3\r\nCARTIMEOUT=500\r\n[VIDEO]\r\nFILMMODE=2\r\nWNDNUM=9\r\n"
        "[CONFIG]\r\nLAST_FOLDER=/media/card/\r\n[LANGUAGE]\r\nLANG=2\r\nFILE2=english\r\n";
    // The shipped file also sets FILMMODE, to 3, but the copied earlier file wins and gives 2.
    AppRoot::Write(root_.Folders().OldSettingsFile(), old);
    // The shipped defaults lose against the user's earlier settings.
    AppRoot::Write(root_.Folders().ProgramFolder() + "Tarnview.ini", "[VIDEO]\nFILMMODE=3\n");

    CSetting settings(root_.Folders());
    settings.Load(CommandLine());

    EXPECT_EQ(AppRoot::Read(UserIni()), old);
    EXPECT_EQ(settings.MapType(), 3);
    EXPECT_EQ(settings.CarTimeout(), 500);
    EXPECT_EQ(settings.FilmMode(), 2);
    EXPECT_EQ(settings.LastFolder(), "/media/card/");
    EXPECT_EQ(settings.Read(keys::kWindowCount), 9);
    // Taken from FILE2 because LANG=2.
    EXPECT_EQ(settings.LanguageName(), "english");
    // The old file stays where it was.
    EXPECT_EQ(AppRoot::Read(root_.Folders().OldSettingsFile()), old);
}

TEST_F(CSettingTest, ShippedDefaultsAreCopiedWhenThereIsNoEarlierVersion) {
    // The shipped defaults are made read-only before the first start.
    AppRoot::Write(root_.Folders().ProgramFolder() + "Tarnview.ini", "[VIDEO]\nFILMMODE=3\n");
    QFile::setPermissions(root_.Folders().ProgramFolder() + "Tarnview.ini",
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    CSetting settings(root_.Folders());
    settings.Load(CommandLine());

    EXPECT_EQ(settings.FilmMode(), 3);
    // The user's copy of a read-only shipped file can be written.
    EXPECT_TRUE(settings.SaveFilmMode(2));
    EXPECT_EQ(Get("VIDEO", "FILMMODE"), "2");
}

TEST_F(CSettingTest, ExistingUserSettingsAreNeverReplaced) {
    AppRoot::Write(UserIni(), "[VIDEO]\nFILMMODE=2\n");
    // The earlier version's file holds 3, but the existing user file's 2 is kept.
    AppRoot::Write(root_.Folders().OldSettingsFile(), "[VIDEO]\nFILMMODE=3\n");

    CSetting settings(root_.Folders());
    settings.Load(CommandLine());

    EXPECT_EQ(settings.FilmMode(), 2);
}

TEST_F(CSettingTest, RemovedOutputFolderFallsBackToTheProgramFolder) {
    TempFolder gone;
    // The parent folder exists, but the "removed-drive/out" path under it does not.
    QString removed = QString::fromStdString(gone.Folder()) + "removed-drive/out";
    TempFolder kept;
    QString existing = QString::fromStdString(kept.Folder()) + "gps";
    QDir().mkpath(existing);
    AppRoot::Write(
        UserIni(),
        ("[CONFIG]\nPATH=" + removed + "\n[GPSDATA]\nGPSPATH=" + existing + "\n").toUtf8());

    CSetting settings(root_.Folders());
    settings.Load(CommandLine());

    EXPECT_EQ(settings.OutputFolder(), root_.Folders().ProgramFolder() + "Output/");
    EXPECT_TRUE(QFileInfo(settings.OutputFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(removed));  // not recreated
    // An existing GPS folder is kept and given a trailing slash.
    EXPECT_EQ(settings.GpsBackupFolder(), existing + "/");
    // The setting itself is left as the user wrote it.
    EXPECT_EQ(Get("CONFIG", "PATH"), removed.toStdString());
}

// The data folder takes over only because the program folder cannot be written to; both output
// folders are created there.
TEST_F(CSettingTest, UnwritableProgramFolderPutsOutputInTheDataFolder) {
    // A program folder that cannot be written to (here: one that does not exist).
    ProgramFolders folders(root_.Root() + "readonly/tarnview", root_.Root() + "readonly",
                           root_.Folders().ConfigHome(), root_.Folders().DataHome(), QString());
    CSetting settings(folders);
    settings.Load(CommandLine());

    EXPECT_EQ(settings.OutputFolder(), folders.DataFolder() + "Output/");
    EXPECT_EQ(settings.GpsBackupFolder(), folders.DataFolder() + "GPS_Backup/");
    EXPECT_TRUE(QFileInfo(settings.OutputFolder()).isDir());
    EXPECT_TRUE(QFileInfo(settings.GpsBackupFolder()).isDir());
}

TEST_F(CSettingTest, CommandLinePathIsTakenAtLoad) {
    TempFolder card;
    QString folder = QString::fromStdString(card.Folder());
    CSetting settings(root_.Folders());
    // One folder argument after the program name becomes the command-line folder, and no file is
    // set.
    settings.Load(CommandLine::Parse({"tarnview", folder}, root_.Folders().ExecutablePath()));
    EXPECT_EQ(settings.CommandLineFolder(), folder);
    EXPECT_TRUE(settings.CommandLineFile().isEmpty());
}

TEST_F(CSettingTest, EverySaveWritesAtOnceAndTheNextStartSeesIt) {
    struct Case {
        const char* name;
        std::function<bool(CSetting&)> save;
        // Section, key and the exact text expected in the file.
        std::vector<std::tuple<const char*, const char*, std::string>> written;
    };
    const std::vector<Case> cases = {
        {"map options",
         [](CSetting& s) { return s.SaveMapOptions(3, 1, 1); },
         {{"MAP", "TYPE", "3"}, {"MAP", "TRACKGPS", "1"}, {"MAP", "FIXGPS", "1"}}},
        {"map centre",
         [](CSetting& s) { return s.SaveMapCentre("114.05", "22.54"); },
         {{"MAP", "LONGITUDE", "114.05"}, {"MAP", "LATITUDE", "22.54"}}},
        {"time show", [](CSetting& s) { return s.SaveTimeShow(1); }, {{"MAP", "TIMESHOW", "1"}}},
        {"track begin",
         [](CSetting& s) { return s.SaveTrackTimeBegin(1700000000); },
         {{"MAP", "TRACKTIMEBEG", "1700000000"}}},
        {"track end",
         [](CSetting& s) { return s.SaveTrackTimeEnd(1700003600); },
         {{"MAP", "TRACKTIMEEND", "1700003600"}}},
        {"film mode", [](CSetting& s) { return s.SaveFilmMode(3); }, {{"VIDEO", "FILMMODE", "3"}}},
        {"window count",
         [](CSetting& s) { return s.SaveWindowCount(9); },
         {{"VIDEO", "WNDNUM", "9"}}},
        {"efficient",
         [](CSetting& s) { return s.SaveEfficient(1); },
         {{"VIDEO", "EFFICIENT", "1"}}},
        {"speed unit",
         [](CSetting& s) { return s.SaveSpeedUnit(2); },
         {{"VIDEO", "SPEED_UNIT", "2"}}},
        {"gps type", [](CSetting& s) { return s.SaveGpsType(2); }, {{"GPSDATA", "GPSTYPE", "2"}}},
        {"last folder",
         [](CSetting& s) { return s.SaveLastFolder("/media/sd card/"); },
         {{"CONFIG", "LAST_FOLDER", "/media/sd card/"}}},
        {"last avi folder",
         [](CSetting& s) { return s.SaveLastAviFolder("/tmp/avi/"); },
         {{"CONFIG", "LAST_AVI_FOLDER", "/tmp/avi/"}}},
        {"save password",
         [](CSetting& s) { return s.SetSavePassword(false); },
         {{"PASSWORD", "SAVE", "0"}}},
    };
    // Each case gets a fresh root, so no earlier write can satisfy a later check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRoot root;
        CSetting settings(root.Folders());
        // Load comes before every Save, as in the program.
        settings.Load(CommandLine());
        ASSERT_TRUE(c.save(settings));
        std::string ini = settings.SettingsPath().toStdString();
        for (const auto& [section, key, value] : c.written) {
            EXPECT_EQ(IniFile::GetString(ini, section, key, "<absent>"), value) << key;
        }
    }

    CSetting settings(root_.Folders());
    settings.Load(CommandLine());
    // Arguments run type, track, fix, as the first case shows, so 3, 1, 0 gives TrackGps 1 and
    // FixGps 0.
    settings.SaveMapOptions(3, 1, 0);
    settings.SaveFilmMode(2);
    settings.SaveGpsType(2);
    settings.SaveLastFolder("/media/card/");
    settings.SetSavePassword(false);
    // The getters reflect a save at once.
    EXPECT_EQ(settings.MapType(), 3);
    EXPECT_EQ(settings.FilmMode(), 2);
    EXPECT_FALSE(settings.SavePassword());

    // A second object over the same folders stands for the next start.
    CSetting next(root_.Folders());
    next.Load(CommandLine());
    EXPECT_EQ(next.MapType(), 3);
    EXPECT_EQ(next.TrackGps(), 1);
    EXPECT_EQ(next.FixGps(), 0);
    EXPECT_EQ(next.FilmMode(), 2);
    EXPECT_EQ(next.GpsType(), 2);
    EXPECT_EQ(next.LastFolder(), "/media/card/");
    EXPECT_FALSE(next.SavePassword());
}

TEST_F(CSettingTest, NegativeConversionGapCountsAsZero) {
    // A gap of -5 in the file is read as 0.
    AppRoot::Write(UserIni(), "[CONVERT]\nTOWFRAMEDIFTIME=-5\n");
    CSetting settings(root_.Folders());
    settings.Load(CommandLine());
    EXPECT_EQ(settings.TwoFrameDiffTime(), 0);
}

}  // namespace
}  // namespace tv
