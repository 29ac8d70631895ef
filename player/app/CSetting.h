#pragma once

#include <QString>
#include <string>

#include "player/app/CommandLine.h"
#include "player/app/PasswordFile.h"
#include "player/app/ProgramFolders.h"
#include "player/app/SettingKeys.h"

namespace tv {

// The player's settings file "Tarnview.ini" in the user folder and the saved recording password.
// Values read at start are held here; every Save operation writes its keys at once (nothing is
// written back at exit). GUI thread only.
class CSetting {
  public:
    // One group of picture overlay keys.
    struct Overlay {
        int enable = 0;
        int position = 0;
        int top = 0;
        int left = 0;
    };
    enum class OverlayKind { Plain, Acc, Driver, LicenseNum };

    static constexpr const char* kSettingsFileName = "Tarnview.ini";

    explicit CSetting(ProgramFolders folders);

    // Makes the user folder, copies an earlier version's settings or the shipped defaults when
    // the user has none, reads the keys read at start, creates the output and GPS backup folders
    // when missing, takes the command line's path and reads the saved password.
    void Load(const CommandLine& commandLine);

    const ProgramFolders& Folders() const { return folders_; }
    const QString& SettingsPath() const { return settingsPath_; }
    const QString& ProgramFolder() const { return folders_.ProgramFolder(); }
    const QString& ExecutablePath() const { return folders_.ExecutablePath(); }

    // Read at start.
    int CarTimeout() const { return carTimeout_; }
    int MapType() const { return mapType_; }
    int FixGps() const { return fixGps_; }
    int TrackGps() const { return trackGps_; }
    int Rgb16() const { return rgb16_; }
    int WaterMark() const { return waterMark_; }
    // Folders end with '/'.
    const QString& OutputFolder() const { return outputFolder_; }
    int IoAlarm() const { return ioAlarm_; }
    const Overlay& OverlayGroup(OverlayKind kind) const;
    const QString& LastFolder() const { return lastFolder_; }
    const QString& CommandLineFolder() const { return commandLineFolder_; }
    const QString& CommandLineFile() const { return commandLineFile_; }
    const QString& LastAviFolder() const { return lastAviFolder_; }
    int AutoCheck() const { return autoCheck_; }
    int FilmMode() const { return filmMode_; }
    bool MapRestart() const { return mapRestart_; }
    void SetMapRestart(bool restart) { mapRestart_ = restart; }
    const QString& GpsBackupFolder() const { return gpsBackupFolder_; }
    int GpsType() const { return gpsType_; }

    // Read where they are needed, with the table's defaults.
    int Read(const IntSetting& setting) const;
    QString Read(const TextSetting& setting) const;
    int ReadInt(const char* section, const char* key, int fallback) const;
    QString ReadString(const char* section, const char* key, const QString& fallback) const;
    // "TOWFRAMEDIFTIME", a negative value counting as 0.
    int TwoFrameDiffTime() const;
    // "FILE" + the "LANG" number of section "LANGUAGE".
    QString LanguageName() const;

    // Each writes its keys at once and updates the held value; false when the file cannot be
    // written (the held value is updated all the same).
    bool SaveMapOptions(int type, int track, int fix);
    bool SaveMapCentre(const QString& longitude, const QString& latitude);
    bool SaveTimeShow(int flag);
    bool SaveTrackTimeBegin(int value);
    bool SaveTrackTimeEnd(int value);
    bool SaveFilmMode(int value);
    bool SaveWindowCount(int value);
    bool SaveEfficient(int value);
    bool SaveSpeedUnit(int value);
    bool SaveGpsType(int value);
    bool SaveLastFolder(const QString& folder);
    bool SaveLastAviFolder(const QString& folder);
    // Written by the system setup: the new folder is held as given (with a trailing '/').
    bool SaveOutputFolder(const QString& folder);
    bool SaveGpsBackupFolder(const QString& folder);

    // "PASSWORD" "SAVE".
    bool SavePassword() const;
    bool SetSavePassword(bool save);

    // The saved recording password. The text is cut to at most 36 bytes (UTF-8, whole
    // characters) and written to the password file.
    void StorePassword(const QString& password);
    // Forgets a held password and writes the file with no password; nothing when none is held.
    void ClearPassword();
    // The 40-byte block (one PasswordEntry) while a password is held, else null.
    const char* PasswordPointer() const;
    int PasswordCount() const { return passwordCount_; }
    QString PasswordFilePath() const;

  private:
    void PrepareSettingsFile();
    void ReadPasswordFile();
    QString FolderOrDefault(const QString& configured, const char* defaultName) const;
    bool WriteInt(const IntSetting& setting, int value) const;
    bool WriteText(const TextSetting& setting, const QString& value) const;
    PasswordFile MakePasswordFile() const;
    std::string Path() const;

    ProgramFolders folders_;
    QString settingsPath_;
    int carTimeout_ = keys::kCarTimeout.fallback;
    int mapType_ = keys::kMapType.fallback;
    int fixGps_ = keys::kFixGps.fallback;
    int trackGps_ = keys::kTrackGps.fallback;
    int rgb16_ = keys::kRgb16.fallback;
    int waterMark_ = keys::kWaterMark.fallback;
    QString outputFolder_;
    int ioAlarm_ = keys::kIoAlarm.fallback;
    Overlay overlays_[4]{};
    QString lastFolder_;
    QString commandLineFolder_;
    QString commandLineFile_;
    QString lastAviFolder_;
    int autoCheck_ = keys::kAutoCheck.fallback;
    int filmMode_ = keys::kFilmMode.fallback;
    bool mapRestart_ = false;
    QString gpsBackupFolder_;
    int gpsType_ = keys::kGpsType.fallback;

    // Saved-password block.
    bool passwordValid_ = false;
    PasswordFile::Block password_{};
    int passwordCount_ = 0;
};

}  // namespace tv
