#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "player/models/PeriodFile.h"
#include "player/window/CPlayerApp.h"

class QWidget;

namespace tv::test {

// What every player GUI test needs: its own user, config and runtime folders (set before the
// QApplication exists), a recorder card written by mkcard, and the player started as the program
// starts it, with the program folder of the build.
class PlayerFixture {
  public:
    // Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at a fresh folder and forces the
    // X11 platform. Call first in main.
    static void PrepareEnvironment();
    static QString Root();
    static QString DistFolder();
    static QString ConfigHome();
    // The card of this test program, written once by mkcard (recordings of 12 seconds).
    static const QString& Card();
    // The first period of the card: four channels, 2026-03-14 08:15.
    static QStringList FirstPeriod();
    // The same files as a play set, channel k in window k.
    static QList<PeriodFile> FirstPeriodFiles();
    // The protected period on two cameras (password 2718).
    static QStringList ProtectedPeriod();
    // Removes the settings and saved password of earlier tests.
    static void ForgetUser();
    // A user whose settings send output (snapshots) into the test's own folder Root()/output/.
    static bool UseTestOutputFolder();

    // Starts the player with these arguments after the program's own name.
    static std::unique_ptr<CPlayerApp> Start(const QStringList& arguments = {});

    // Waits (running the event loop) until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
    // The widget of that accessible name below the root (the first one found).
    template <typename T = QWidget>
    static T* Find(QWidget* root, const QString& accessibleName);
    // A copy of what an X11 window shows, read with XGetImage.
    static QImage Grab(uintptr_t window);
    // Process ids of the top-level X windows named so.
    static std::vector<long> WindowsNamed(const QString& name);
};

QWidget* FindByName(QWidget* root, const QString& accessibleName);

template <typename T>
T* PlayerFixture::Find(QWidget* root, const QString& accessibleName) {
    return qobject_cast<T*>(FindByName(root, accessibleName));
}

}  // namespace tv::test
