#include "CPlayerApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include "CPlayerDlg.h"
#include "common/DiagLog.h"
#include "map.h"
#include "player/app/CLangMgr.h"
#include "player/app/CLanguage.h"
#include "player/app/CPathManager.h"
#include "player/app/CSetting.h"
#include "player/app/CommandLine.h"
#include "player/app/InstanceLock.h"
#include "player/app/VersionInfo.h"
#include "player/dialogs/DialogPasswordPrompt.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/CAVPlayer.h"
#include "player/playback/PlaybackLibrary.h"

namespace tv {

CPlayerApp::CPlayerApp(ProgramFolders folders) : folders_(std::move(folders)) {}

CPlayerApp::~CPlayerApp() {
    // The window and its channel windows go before the playback object that draws into them,
    // and every playback object before the library.
    prompt_.reset();
    main_.reset();
    player_.reset();
    files_.reset();
    library_.reset();
    if (mapStarted_) {
        MAP_UnInitialize();
    }
}

void CPlayerApp::Start(const QStringList& arguments) {
    CLangMgr languages(folders_.ProgramFolder());
    const QString languageFile = languages.ReadLanguage();
    CLanguage::Instance().SetFile(languageFile);
    lock_ = std::make_unique<InstanceLock>(folders_.RuntimeFolder());
    mapStarted_ = MAP_Initialize() == 0;
    if (DiagLog* log = DiagLog::Instance()) {
        log->SetModuleName(QFileInfo(folders_.ExecutablePath()).baseName().toStdString());
    }

    const CommandLine commandLine = CommandLine::Parse(arguments, folders_.ExecutablePath());
    setting_ = std::make_unique<CSetting>(folders_);
    setting_->Load(commandLine);
    // The display options go to the playback library as soon as they are read.
    PlaybackLibrary::SetStartupParams(setting_->Rgb16(), setting_->WaterMark());
    MAP_InitLangague((folders_.ProgramFolder() + QLatin1String(CLangMgr::kLanguageFolder) +
                      languages.CurrentFileName())
                         .toUtf8()
                         .constData());

    // The preview pane's playback: the library with its plug-ins, and the playback object.
    library_ = std::make_unique<PlaybackLibrary>();
    files_ = std::make_unique<CAVFileFactory>();
    player_ = std::make_unique<CAVPlayer>(*files_, *setting_);
    main_ = std::make_unique<CPlayerDlg>(*player_, *files_, *setting_,
                                         CPathManager(folders_.ProgramFolder()).ThemeFolder(),
                                         VersionInfo::Read(folders_.ProgramFolder()));
    prompt_ = std::make_unique<DialogPasswordPrompt>(*setting_, main_.get());
    player_->SetPasswordPrompt(prompt_.get());
    player_->SetNoticeWindow(static_cast<quintptr>(main_->winId()));
    // Without a window manager (a bare X server) maximizing does nothing: take the screen.
    main_->setGeometry(main_->screen()->availableGeometry());
    main_->showMaximized();
    const QString folder = setting_->CommandLineFolder();
    const QString file = setting_->CommandLineFile();
    const bool play = commandLine.Play();
    QTimer::singleShot(0, main_.get(),
                       [this, folder, file, play] { main_->OpenAtStart(folder, file, play); });
}

int CPlayerApp::Run() {
    return QApplication::exec();
}

void CPlayerApp::Finish() {
    prompt_.reset();
    main_.reset();
    player_.reset();
    files_.reset();
    library_.reset();
    if (mapStarted_) {
        MAP_UnInitialize();
        mapStarted_ = false;
    }
    if (setting_ && setting_->MapRestart()) {
        restart_.Request();
    }
    restart_.StartIfRequested(folders_.ExecutablePath());
}

}  // namespace tv
