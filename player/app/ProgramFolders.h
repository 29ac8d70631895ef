#pragma once

#include <QString>

namespace tv {

// Where the player finds what it ships and where it keeps what it writes. Every folder is held
// with a trailing '/'.
//   program folder: the executable's folder (shipped data: Lang.ini, Language/, Theme/, ...)
//   config home:    $XDG_CONFIG_HOME (default ~/.config), the per-user application-data folder
//   user folder:    config home + "tarnview/" (settings, saved password)
//   data folder:    $XDG_DATA_HOME/tarnview/ (default ~/.local/share/tarnview/), for what would go
//                   beside the program when the program folder is read-only
//   runtime folder: $XDG_RUNTIME_DIR, empty when it is not set
class ProgramFolders {
  public:
    ProgramFolders(QString executablePath, QString programFolder, QString configHome,
                   QString dataHome, QString runtimeFolder);

    // The running program's folders, from /proc/self/exe and the XDG environment.
    // TARNVIEW_PROGRAM_DIR, when set, names the program folder instead (a program run from
    // outside its folder, such as a test, finds the shipped data there).
    static ProgramFolders Detect();
    // Tests: everything under one root (root/program/, root/config/, root/data/, root/run/), with
    // the executable named "tarnview" in the program folder.
    static ProgramFolders UnderRoot(const QString& root);

    const QString& ExecutablePath() const { return executablePath_; }
    const QString& ProgramFolder() const { return programFolder_; }
    const QString& ConfigHome() const { return configHome_; }
    const QString& DataHome() const { return dataHome_; }
    const QString& RuntimeFolder() const { return runtimeFolder_; }
    QString UserFolder() const;
    QString DataFolder() const;
    // The settings file of the earlier program version: config home + "player/Player.ini".
    QString OldSettingsFile() const;
    // The folder for files that belong beside the program: the program folder while it is
    // writable, else the data folder.
    QString WritableFolder() const;

  private:
    QString executablePath_;
    QString programFolder_;
    QString configHome_;
    QString dataHome_;
    QString runtimeFolder_;
};

}  // namespace tv
