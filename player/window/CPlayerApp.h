#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "player/app/ProgramFolders.h"
#include "player/app/Restart.h"

namespace tv {

class CAVFileFactory;
class CAVPlayer;
class CPlayerDlg;
class CSetting;
class DialogPasswordPrompt;
class InstanceLock;
class PlaybackLibrary;

// The program from start to exit: language texts, the running-instance lock, the map engine,
// the settings (handing the display options to the playback library), the command line, the
// main window, and the restart after it closed when one was asked for.
class CPlayerApp {
  public:
    explicit CPlayerApp(ProgramFolders folders);
    ~CPlayerApp();
    CPlayerApp(const CPlayerApp&) = delete;
    CPlayerApp& operator=(const CPlayerApp&) = delete;

    // Everything up to the main window, which is shown.
    void Start(const QStringList& arguments);
    // Runs the event loop until the main window closed; returns the exit code.
    int Run();
    // After the window closed: releases the map engine and restarts when asked to.
    void Finish();

    Restart& RestartFlag() { return restart_; }
    CPlayerDlg* MainWindow() const { return main_.get(); }
    CSetting& Setting() const { return *setting_; }
    CAVPlayer& Player() const { return *player_; }

  private:
    ProgramFolders folders_;
    Restart restart_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<CSetting> setting_;
    std::unique_ptr<PlaybackLibrary> library_;
    std::unique_ptr<CAVFileFactory> files_;
    std::unique_ptr<CAVPlayer> player_;
    std::unique_ptr<CPlayerDlg> main_;
    std::unique_ptr<DialogPasswordPrompt> prompt_;
    bool mapStarted_ = false;
};

}  // namespace tv
