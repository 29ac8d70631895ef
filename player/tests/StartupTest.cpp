// Start-up of the player: with no settings, with an earlier version's settings, with a folder
// or a file on the command line, and the restart in a newly chosen language.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <csignal>

#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "common/IniFile.h"
#include "player/app/CLangMgr.h"
#include "player/app/CLanguage.h"
#include "player/app/Restart.h"
#include "player/window/CDlgPaneNav.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CDlgPaneTrackInfo.h"
#include "player/window/CDlgPaneView.h"
#include "player/window/CPictureWindow.h"
#include "player/window/CPlayerDlg.h"

using tv::test::PlayerFixture;

namespace {

// Every picture window on screen shows one picture and then others. The channels of a period
// start a second apart: each gets its time.
bool PicturesChange(tv::CDlgPanePreview* preview, const QVector<int>& windows) {
    // first keeps the first non-null grab of each window and changed records whether a later grab
    // differed from it; both live across polls, so a window needs to change only once within the
    // 10000 limit.
    std::vector<QImage> first(static_cast<size_t>(windows.size()));
    std::vector<bool> changed(static_cast<size_t>(windows.size()), false);
    return PlayerFixture::WaitFor(
        [&] {
            bool all = true;
            for (size_t i = 0; i < first.size(); ++i) {
                const QImage now =
                    PlayerFixture::Grab(preview->View(windows[static_cast<int>(i)])->PictureId());
                if (first[i].isNull()) {
                    first[i] = now;
                } else if (!now.isNull() && now != first[i]) {
                    changed[i] = true;
                }
                // all stays true only when every listed window has changed at least once by this
                // poll.
                all = all && changed[i];
            }
            return all;
        },
        10000);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    // Every test plays from or copies the card folder, so the run stops here without it.
    void initTestCase() { QVERIFY(!PlayerFixture::Card().isEmpty()); }
    // Qt Test calls init before each test function, so ForgetUser runs ahead of every Start below.
    void init() { PlayerFixture::ForgetUser(); }

    void startsWithoutSettings() {
        auto app = PlayerFixture::Start();
        tv::CPlayerDlg* main = app->MainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Key 10208 of the language strings is the main window's title; the restart test searches
        // windows by the same key.
        QCOMPARE(main->windowTitle(), tv::CLanguage::Instance().GetText(10208));
        // The settings file exists in the user folder from the first start on.
        QVERIFY(
            QFile::exists(PlayerFixture::ConfigHome() + QStringLiteral("tarnview/Tarnview.ini")) ||
            !QFile::exists(PlayerFixture::DistFolder() + QStringLiteral("Tarnview.ini")));
        // Four windows by default, nothing playing: the background instead of pictures.
        tv::CDlgPanePreview* preview = main->Preview();
        QCOMPARE(preview->WindowCount(), 4);
        QCOMPARE(preview->VisibleWindows(), (QVector<int>{0, 1, 2, 3}));
        for (int w = 0; w < 4; ++w) {
            QVERIFY(preview->View(w)->isVisible());
            QVERIFY(!preview->View(w)->PictureValid());
        }
        // At start the first window is the selected one.
        QVERIFY(preview->View(0)->Selected());

        // Panes: bottom 280 pixels, navigation on the right with its own width, preview on the
        // left; the bottom keeps its height when the window is resized.
        for (const QSize size : {main->size(), QSize(1000, 700), QSize(900, 640)}) {
            // The window state is reset to normal first, because a maximized window does not take
            // the requested size.
            main->setWindowState(Qt::WindowNoState);
            main->resize(size);
            // QTRY_COMPARE polls, because the panes are laid out only after the resize events are
            // processed.
            QTRY_COMPARE(main->Bottom()->height(), tv::CPlayerDlg::kBottomHeight);
            const QRect panes = main->centralWidget()->rect();
            QCOMPARE(main->Bottom()->geometry().bottom(), panes.bottom());
            // The navigation keeps kNavWidth unless the central area is narrower.
            QCOMPARE(main->Navigation()->width(),
                     std::min(tv::CPlayerDlg::kNavWidth, panes.width()));
            // right() is inclusive, so the preview ends one pixel before the navigation begins.
            QCOMPARE(preview->geometry().right() + 1, main->Navigation()->geometry().left());
            QCOMPARE(preview->height(), panes.height() - tv::CPlayerDlg::kBottomHeight);
        }
        auto* tabs = main->Navigation()->Tabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabPosition(), QTabWidget::South);
    }

    // init has cleared the user's settings, so the only settings are this older-style Player.ini
    // with WNDNUM=9 and FILMMODE=3; the checks below expect both keys to be taken over.
    void takesTheEarlierVersionsSettings() {
        const QString old = PlayerFixture::ConfigHome() + QStringLiteral("player/");
        QDir().mkpath(old);
        QFile file(old + QStringLiteral("Player.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[VIDEO]\nWNDNUM=9\nFILMMODE=3\n");
        file.close();
        auto app = PlayerFixture::Start();
        QVERIFY(QTest::qWaitForWindowExposed(app->MainWindow()));
        tv::CDlgPanePreview* preview = app->MainWindow()->Preview();
        QCOMPARE(preview->WindowCount(), 9);
        QCOMPARE(preview->VisibleWindows().size(), 9);
        // 4:3 pictures.
        const QRect picture = preview->View(0)->Picture()->geometry();
        // Pictures are 4:3 when width*3 equals height*4, e.g. 320x240 gives 960 on both sides; up
        // to 4 apart is allowed for whole-pixel sizes.
        QVERIFY(std::abs(picture.width() * 3 - picture.height() * 4) <= 4);
    }

    void commandLineFolderPlaysItsFirstPeriod() {
        auto app = PlayerFixture::Start({PlayerFixture::Card(), QStringLiteral("--play")});
        tv::CPlayerDlg* main = app->MainWindow();
        QSignalSpy searched(main, &tv::CPlayerDlg::folderSearched);
        // The spy is attached after Start returns, and it waits up to 20000 ms for the search to
        // finish.
        QVERIFY(searched.wait(20000));
        QCOMPARE(searched.first().first().toInt(), 4);
        tv::CDlgPanePreview* preview = main->Preview();
        QCOMPARE(preview->OpenChannels(), 4);
        QCOMPARE(preview->WindowCount(), 4);
        QCOMPARE(main->TerminalInfo().size(), 100);
        for (int w = 0; w < 4; ++w) {
            QVERIFY(preview->View(w)->PictureValid());
            // Each slot's file name starts with its window number plus one, so window 0 plays the
            // file beginning with 1.
            QCOMPARE(QFileInfo(preview->SlotPath(w)).fileName().left(1), QString::number(w + 1));
        }
        QVERIFY(PicturesChange(preview, {0, 1, 2, 3}));
    }

    void commandLineFilePlays() {
        // The second file of the first period, opened on its own.
        const QString file = PlayerFixture::FirstPeriod().at(1);
        auto app = PlayerFixture::Start({file});
        tv::CPlayerDlg* main = app->MainWindow();
        QSignalSpy opened(main, &tv::CPlayerDlg::fileOpened);
        QVERIFY(opened.wait(20000));
        // The second argument of fileOpened must be true for the opened file.
        QVERIFY(opened.first().at(1).toBool());
        tv::CDlgPanePreview* preview = main->Preview();
        QCOMPARE(preview->OpenChannels(), 1);
        QCOMPARE(preview->SlotPath(0), file);
        // A single file leaves one window instead of the default four.
        QCOMPARE(preview->WindowCount(), 1);
        QVERIFY(PicturesChange(preview, {0}));
    }

    void restartStartsInTheNewLanguage() {
        // A program folder of our own, so that the language choice is written there only.
        const QString copy = PlayerFixture::Root() + QStringLiteral("/program/");
        // cp -a copies into a subfolder when the target exists, so the old copy is removed first.
        QDir(copy).removeRecursively();
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), PlayerFixture::DistFolder(), copy});
        QVERIFY(cp.waitForFinished(60000));
        QCOMPARE(cp.exitCode(), 0);
        // The copied logs are removed, so the log read at the end comes only from the restarted
        // process.
        QDir(copy + QStringLiteral("Log")).removeRecursively();

        tv::CLangMgr languages(copy);
        QVERIFY(languages.LanguageCount() >= 2);
        // Picks a language other than the current one: 0 when another is current, otherwise 1.
        const int chosen = languages.CurrentLanguage() == 0 ? 1 : 0;
        QVERIFY(languages.SetCurrentLanguage(chosen));
        // The caption searched for is key 10208 of the chosen language file, which is the expected
        // window title.
        const QString file = languages.ReadLanguage();
        const QString caption = QString::fromStdString(
            tv::IniFile::GetString(file.toStdString(), "STRING", "10208", ""));
        QVERIFY(!caption.isEmpty());

        tv::Restart restart;
        restart.Request();
        // The restart starts the copy's executable, not the one under test.
        QVERIFY(restart.StartIfRequested(copy + QStringLiteral("tarnview")));
        // Only the process started from the copy counts: other players may be on this display.
        const QString started = QFileInfo(copy + QStringLiteral("tarnview")).canonicalFilePath();
        std::vector<long> pids;
        QVERIFY(PlayerFixture::WaitFor(
            [&] {
                // The list is rebuilt on each poll, so it holds only the windows that match now.
                pids.clear();
                for (long pid : PlayerFixture::WindowsNamed(caption)) {
                    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() ==
                        started) {
                        pids.push_back(pid);
                    }
                }
                return !pids.empty();
            },
            30000));
        // It closes on SIGTERM; then its log says which language file it read.
        for (long pid : pids) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
        // The process counts as ended once its /proc entry is gone, and only then is its log
        // complete.
        QVERIFY(PlayerFixture::WaitFor(
            [&] {
                for (long pid : pids) {
                    if (QFile::exists(QStringLiteral("/proc/%1").arg(pid))) {
                        return false;
                    }
                }
                return true;
            },
            30000));
        QString log;
        // All files in Log are joined, since the file that holds the line is not known beforehand.
        for (const QFileInfo& entry :
             QDir(copy + QStringLiteral("Log")).entryInfoList(QDir::Files)) {
            QFile f(entry.filePath());
            if (f.open(QIODevice::ReadOnly)) {
                log += QString::fromUtf8(f.readAll());
            }
        }
        // On failure the first 2000 characters of the log are shown.
        QVERIFY2(log.contains(QStringLiteral("CLangMgr::ReadLanguage[") + file + QLatin1Char(']')),
                 qPrintable(log.left(2000)));
    }
};

TARNVIEW_PLAYER_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
