#include <QApplication>
#include <cstdlib>

#include "player/app/ProgramFolders.h"
#include "player/app/VersionInfo.h"
#include "player/window/CPlayerApp.h"
#include "player/window/CPlayerDlg.h"
#include "player/window/TerminationSignals.h"

int main(int argc, char* argv[]) {
    // The channel windows are X11 windows that the playback library draws into: Qt runs on X11,
    // under a Wayland session through XWayland.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnview"));
    QApplication::setApplicationVersion(tv::VersionInfo::BuildVersion());
    QApplication::setDesktopFileName(QStringLiteral("tarnview"));

    // Before the playback library starts its sound, which would otherwise take these signals.
    tv::TerminationSignals termination;
    tv::CPlayerApp app(tv::ProgramFolders::Detect());
    QObject::connect(&termination, &tv::TerminationSignals::terminationRequested, [&app] {
        if (app.MainWindow() != nullptr) {
            app.MainWindow()->close();
        }
    });
    app.Start(QApplication::arguments());
    const int code = app.Run();
    app.Finish();
    return code;
}
