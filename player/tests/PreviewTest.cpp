// The preview pane and the control bar with a period of the card playing: layouts and the page
// rule, one window alone, Esc, the shortcut table, rates, pause and single steps, picture modes,
// full screen and snapshots.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QTreeView>
#include <QWheelEvent>

#include "DialogScript.h"
#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "player/app/CLanguage.h"
#include "player/app/CSetting.h"
#include "player/models/PreviewLayout.h"
#include "player/playback/CAVPlayer.h"
#include "player/window/CDlgPaneNav.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CDlgPaneTrackInfo.h"
#include "player/window/CDlgPaneView.h"
#include "player/window/CDlgPreviewCtrl.h"
#include "player/window/CPictureWindow.h"
#include "player/window/CPlayerDlg.h"

using tv::test::PlayerFixture;

// All slots share one player. init reopens the first period before each slot, so every slot starts
// with four channels playing at 1X. Several slots end by returning to four windows and clicking
// window 0, so the next slot finds window 0 selected.
class PreviewTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<tv::CPlayerApp> app_;
    tv::CPlayerDlg* main_ = nullptr;
    tv::CDlgPanePreview* preview_ = nullptr;
    tv::CDlgPreviewCtrl* bar_ = nullptr;

    void OpenFirstPeriod() {
        main_->openPeriod(PlayerFixture::FirstPeriodFiles(), false);
        // The count is checked right after openPeriod, so the four channels must be open when that
        // call returns.
        QVERIFY(preview_->OpenChannels() == 4);
    }
    void ChooseWindowCount(int count) {
        auto* list = PlayerFixture::Find<QComboBox>(bar_, QStringLiteral("window count"));
        QVERIFY(list != nullptr);
        const int item = list->findData(count);
        QVERIFY(item >= 0);
        list->setCurrentIndex(item);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to reach the bar's handler.
        emit list->activated(item);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* to = nullptr) {
        // Without a target, the key goes to the selected window's view, where the preview's
        // shortcuts are handled.
        QTest::keyClick(to != nullptr ? to : preview_->View(preview_->SelectedWindow()),
                        static_cast<Qt::Key>(key), modifiers);
    }
    // Reads the picture's native X window, so the result is what is on screen rather than a widget
    // render.
    QImage Picture(int window) { return PlayerFixture::Grab(preview_->View(window)->PictureId()); }

  private slots:
    void initTestCase() {
        // Snapshots go to a folder of the test, not beside the program.
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        app_ = PlayerFixture::Start();
        main_ = app_->MainWindow();
        preview_ = main_->Preview();
        bar_ = preview_->Bar();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        main_->activateWindow();
    }
    void cleanupTestCase() {
        app_->Finish();
        app_.reset();
    }
    void init() { OpenFirstPeriod(); }

    void layoutsAndThePageRule() {
        struct Case {
            int count;
            int columns;
            int rows;
        };
        for (const Case c : {Case{1, 1, 1}, Case{2, 2, 1}, Case{4, 2, 2}, Case{9, 3, 3}}) {
            ChooseWindowCount(c.count);
            QCOMPARE(preview_->WindowCount(), c.count);
            QCOMPARE(app_->Setting().Read(tv::keys::kWindowCount), c.count);
            const QVector<int> visible = preview_->VisibleWindows();
            QCOMPARE(visible.size(), c.count);
            const int cellWidth = preview_->width() / c.columns;
            // Cells share the preview's height minus the control bar below it; e.g. four windows
            // on a 2 by 2 grid each get half the width and half of that remaining height.
            const int cellHeight = (preview_->height() - tv::CDlgPreviewCtrl::kHeight) / c.rows;
            // One window fills the area; in a grid each sits one pixel inside its cell.
            const int inset = c.count == 1 ? 0 : 1;
            for (int i = 0; i < c.count; ++i) {
                const tv::CDlgPaneView* view = preview_->View(visible[i]);
                QVERIFY(view->isVisible());
                QCOMPARE(view->size(), QSize(cellWidth - 2 * inset, cellHeight - 2 * inset));
                QCOMPARE(view->pos(), QPoint((i % c.columns) * cellWidth + inset,
                                             (i / c.columns) * cellHeight + inset));
            }
        }
        // The page holds the selected window: 7 -> windows 4-7, 8 -> 5-8.
        ChooseWindowCount(9);
        for (const auto& [selected, first] : {std::pair{7, 4}, std::pair{8, 5}}) {
            // Chosen again each round because the previous round left four windows.
            ChooseWindowCount(9);
            QTest::mouseClick(preview_->View(selected), Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(preview_->SelectedWindow(), selected);
            ChooseWindowCount(4);
            QCOMPARE(preview_->VisibleWindows(),
                     (QVector<int>{first, first + 1, first + 2, first + 3}));
            QVERIFY(preview_->View(selected)->Selected());
        }
        QTest::mouseClick(preview_->View(5), Qt::LeftButton, {}, QPoint(3, 3));
        ChooseWindowCount(4);
    }

    void doubleClickShowsAloneAndBack() {
        ChooseWindowCount(4);
        QTest::mouseClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        // A double click on a window shows it alone at full width, and a second double click
        // restores the earlier count of four.
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->WindowCount(), 1);
        QCOMPARE(preview_->VisibleWindows(), QVector<int>{0});
        QCOMPARE(preview_->View(0)->size().width(), preview_->width());
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->WindowCount(), 4);
        // Another window: that one alone, and it is selected.
        QTest::mouseDClick(preview_->View(2), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->VisibleWindows(), QVector<int>{2});
        QCOMPARE(preview_->SelectedWindow(), 2);
        QTest::mouseDClick(preview_->View(2), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->WindowCount(), 4);
        QTest::mouseClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
    }

    void escapeLeavesFullScreenThenMosaicThenAlone() {
        ChooseWindowCount(4);
        // Key 2 shows channel 2 alone, which is window index 1. Each Escape then undoes one state
        // in turn: full screen, then mosaic mode, then the single window.
        Key(Qt::Key_2);  // channel 2 alone
        QCOMPARE(preview_->VisibleWindows(), QVector<int>{1});
        Key(Qt::Key_B);  // mosaic mode
        QVERIFY(bar_->MosaicMode());
        Key(Qt::Key_Return);  // full screen
        QTRY_VERIFY(main_->FullScreenOn());
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!main_->FullScreenOn());
        QVERIFY(bar_->MosaicMode());
        QCOMPARE(preview_->WindowCount(), 1);
        Key(Qt::Key_Escape);
        QVERIFY(!bar_->MosaicMode());
        QCOMPARE(preview_->WindowCount(), 1);
        Key(Qt::Key_Escape);
        QCOMPARE(preview_->WindowCount(), 4);
        QTest::mouseClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
    }

    void shortcutsNeedTheirExactModifiers() {
        auto* list = PlayerFixture::Find<QAbstractItemView>(main_->Navigation(),
                                                            QStringLiteral("recordings"));
        QVERIFY(list != nullptr);
        list->setFocus();
        QVERIFY(!app_->Player().IsPaused());
        // Ctrl+Space is not in the table.
        Key(Qt::Key_Space, Qt::ControlModifier, list);
        QVERIFY(!app_->Player().IsPaused());
        Key(Qt::Key_Space, Qt::NoModifier, list);
        QVERIFY(app_->Player().IsPaused());
        // From the control bar, and again from a channel window.
        Key(Qt::Key_Space, Qt::NoModifier, bar_);
        QVERIFY(!app_->Player().IsPaused());
        Key(Qt::Key_Space, Qt::ShiftModifier);
        QVERIFY(!app_->Player().IsPaused());
    }

    void ratesShowTheSpeedTheClockRuns() {
        QCOMPARE(bar_->SpeedText(), QStringLiteral("1X"));
        // Each Right step raises the rate by one, up to 7X, where a further step leaves the rate
        // at 6. Six Left steps bring it back to 0 (1X). Slower rates go down to -6, shown as 1/7X.
        const QStringList faster{"2X", "3X", "4X", "5X", "6X", "7X", "7X"};
        for (const QString& expected : faster) {
            Key(Qt::Key_Right);
            QCOMPARE(bar_->SpeedText(), expected);
        }
        QCOMPARE(app_->Player().Rate(), 6);
        for (int i = 0; i < 6; ++i) {
            Key(Qt::Key_Left);
        }
        QCOMPARE(bar_->SpeedText(), QStringLiteral("1X"));
        const QStringList slower{"1/2X", "1/3X", "1/4X", "1/5X", "1/6X", "1/7X", "1/7X"};
        for (const QString& expected : slower) {
            Key(Qt::Key_Left);
            QCOMPARE(bar_->SpeedText(), expected);
        }
        QCOMPARE(app_->Player().Rate(), -6);
        // A new period starts at normal speed.
        OpenFirstPeriod();
        QCOMPARE(bar_->SpeedText(), QStringLiteral("1X"));
        QCOMPARE(app_->Player().Rate(), 0);
    }

    void pauseAndSingleSteps() {
        // Lets playback run long enough for pictures to be on screen before pausing.
        QTest::qWait(1500);
        Key(Qt::Key_Space);
        QVERIFY(app_->Player().IsPaused());
        // A picture decoded just before the pause may still be on its way to the window: wait
        // until the window holds still (a loaded machine can take a while), then watch it.
        QImage paused = Picture(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTest::qWait(300);
                const QImage now = Picture(0);
                const bool still = now == paused;
                paused = now;
                return still;
            }(),
            20000);
        const quint64 clock = app_->Player().GetClock();
        QTest::qWait(600);
        const quint64 later = app_->Player().GetClock();
        QVERIFY2(later == clock,
                 qPrintable(QStringLiteral("clock %1 -> %2 while paused (open %3, paused %4)")
                                .arg(clock)
                                .arg(later)
                                .arg(app_->Player().IsOpen())
                                .arg(app_->Player().IsPaused())));
        QCOMPARE(Picture(0), paused);
        // One picture forward, then back to the key frame.
        Key(Qt::Key_Down);
        QTRY_VERIFY(Picture(0) != paused);
        const QImage stepped = Picture(0);
        Key(Qt::Key_Up);
        QTRY_VERIFY(Picture(0) != stepped);
        // Resumes play so later slots start unpaused.
        Key(Qt::Key_Space);
        QVERIFY(!app_->Player().IsPaused());
    }

    void pictureModesPlaceThePicture() {
        ChooseWindowCount(4);
        struct Case {
            int mode;
            int w;
            int h;
        };
        for (const Case c : {Case{2, 16, 9}, Case{3, 4, 3}, Case{1, 0, 0}}) {
            // Emitted from window 1, yet the mode is one setting for every visible window. Mode 2
            // places a 16:9 picture, mode 3 a 4:3 one, and mode 1 fills the area inside the
            // one-pixel border.
            emit preview_->View(1)->filmModeChosen(c.mode);
            QCOMPARE(app_->Setting().FilmMode(), c.mode);
            for (int w : preview_->VisibleWindows()) {
                const tv::CDlgPaneView* view = preview_->View(w);
                const QRect client = view->rect().adjusted(1, 1, -1, -1);
                const QRect picture = view->Picture()->geometry();
                if (c.w == 0) {
                    QCOMPARE(picture, client);
                    continue;
                }
                QVERIFY(client.contains(picture));
                // The ratio is allowed an error of w + h for rounding. For example, a 16:9 picture
                // of 640 by 361 gives |640*9 - 361*16| = 16, within 25.
                QVERIFY(std::abs(picture.width() * c.h - picture.height() * c.w) <= c.w + c.h);
                QVERIFY(picture.width() == client.width() || picture.height() == client.height());
                QVERIFY(std::abs(picture.center().x() - client.center().x()) <= 1);
                QVERIFY(std::abs(picture.center().y() - client.center().y()) <= 1);
            }
        }
    }

    // Return toggles full screen; the QTRY waits are needed because the window system applies the
    // geometry change asynchronously. Leaving must bring back the bar and restore the bottom
    // pane's fixed height.
    void fullScreenCoversTheScreen() {
        Key(Qt::Key_Return);
        QTRY_VERIFY(main_->FullScreenOn());
        const QSize screen = main_->screen()->geometry().size();
        QTRY_COMPARE(preview_->size(), screen);
        QVERIFY(!bar_->isVisible());
        QVERIFY(!main_->Navigation()->isVisible());
        QVERIFY(!main_->Bottom()->isVisible());
        Key(Qt::Key_Return);
        QTRY_VERIFY(!main_->FullScreenOn());
        QVERIFY(bar_->isVisible());
        QTRY_COMPARE(main_->Bottom()->height(), tv::CPlayerDlg::kBottomHeight);
    }

    void zoomByKeysAndWheel() {
        const int channel = app_->Player().CurrentChannel();
        for (int i = 0; i < 9; ++i) {
            Key(Qt::Key_Plus);
        }
        // Nine Plus steps stop at 8 and nine Minus steps stop at 1, the per-channel zoom limits.
        QCOMPARE(bar_->ZoomFactor(channel), 8);
        for (int i = 0; i < 9; ++i) {
            Key(Qt::Key_Minus);
        }
        QCOMPARE(bar_->ZoomFactor(channel), 1);
        // The wheel zooms only while one window is shown.
        auto wheel = [&](int delta) {
            tv::CDlgPaneView* view = preview_->View(preview_->SelectedWindow());
            const QPointF at(view->width() / 2.0, view->height() / 2.0);
            QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
        };
        // With four windows shown the wheel does nothing. After a double click shows one window,
        // two steps up give 3 and one step down gives 2.
        wheel(120);
        QCOMPARE(bar_->ZoomFactor(channel), 1);
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        wheel(120);
        wheel(120);
        QCOMPARE(bar_->ZoomFactor(channel), 3);
        wheel(-120);
        QCOMPARE(bar_->ZoomFactor(channel), 2);
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
    }

    void mosaicIsDrawnAndConfirmed() {
        ChooseWindowCount(4);
        QTest::mouseClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        tv::CDlgPaneView* view = preview_->View(0);
        const QRect picture = view->Picture()->geometry();
        // Points are given in thousandths of the picture rectangle, e.g. at(200, 200) lies a fifth
        // of the way across and down from its top-left corner.
        const auto at = [&](int permilleX, int permilleY) {
            return picture.topLeft() +
                   QPoint(picture.width() * permilleX / 1000, picture.height() * permilleY / 1000);
        };
        // Drawn and confirmed: the point inside is in a mosaic, one outside is not.
        for (const bool confirm : {false, true}) {
            Key(Qt::Key_B);
            QVERIFY(bar_->MosaicMode());
            tv::test::DialogScript script(
                {confirm ? tv::test::DialogScript::PressOk() : tv::test::DialogScript::Cancel()});
            QTest::mousePress(view, Qt::LeftButton, {}, at(200, 200));
            // The drag move is sent by hand because it needs the left button held in the event's
            // buttons, which a plain QTest mouse move does not carry.
            QMouseEvent move(QEvent::MouseMove, at(500, 500), view->mapToGlobal(at(500, 500)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            QTest::mouseRelease(view, Qt::LeftButton, {}, at(500, 500));
            QTRY_COMPARE(script.Remaining(), size_t{0});
            // Only a confirmed rectangle makes the inside point report true; the far point is
            // outside in both rounds.
            QCOMPARE(app_->Player().RightClick(350, 350), confirm);
            QVERIFY(!app_->Player().RightClick(800, 800));
            Key(Qt::Key_Escape);
            QVERIFY(!bar_->MosaicMode());
        }
    }

    void pictureInPictureWithTwoChannelsOnly() {
        QList<tv::PeriodFile> two = PlayerFixture::FirstPeriodFiles().mid(0, 2);
        main_->openPeriod(two, false);
        QCOMPARE(preview_->OpenChannels(), 2);
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->WindowCount(), 1);
        // The picture-in-picture button is found by its accessible name, which is the language
        // text 10030.
        auto* pip = PlayerFixture::Find<QWidget>(bar_, tv::CLanguage::Instance().GetText(10030));
        QVERIFY(pip != nullptr);
        QTest::mouseClick(pip, Qt::LeftButton);
        QCOMPARE(preview_->PipWindow(), 1);
        tv::CDlgPaneView* floating = preview_->View(1);
        QVERIFY(floating->isVisible());
        // The floating window must sit exactly where PreviewLayout places it relative to window 0.
        QCOMPARE(floating->geometry(),
                 tv::PreviewLayout::PictureInPicture(preview_->View(0)->geometry()));
        // Both channels go on playing, the floating one too.
        const QImage before = Picture(1);
        QTRY_VERIFY(Picture(1) != before);
        // Back to the split: no floating window.
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->PipWindow(), -1);
        QCOMPARE(preview_->View(1)->size(), preview_->View(0)->size());
        // Three channels: no floating window.
        main_->openPeriod(PlayerFixture::FirstPeriodFiles().mid(0, 3), false);
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(preview_->PipWindow(), -1);
        QTest::mouseClick(pip, Qt::LeftButton);
        QTest::mouseDClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
    }

    void snapshotCapturesEveryShownChannel() {
        ChooseWindowCount(4);
        // The fourth channel starts three seconds into the period: wait for its pictures.
        const std::optional<tv::FileInfo> last = app_->Player().GetFileInfo(3);
        QVERIFY(last.has_value());
        // Clock values are microseconds, so this waits until half a second past the fourth
        // channel's start.
        QVERIFY(PlayerFixture::WaitFor(
            [&] { return app_->Player().GetClock() > last->startUs + 500000; }, 10000));
        // The snapshot page opens over the captures; each has its BMP and JPEG while it is up.
        QStringList seen;
        // Runs while the snapshot page is open. It counts each capture whose BMP or JPEG loads at
        // 176 by 144, then closes the page. Four channels give 8 files, and one channel alone
        // gives 2.
        const auto closePage = [&](QWidget* page) {
            for (const QString& base : preview_->LastSnapshot()) {
                for (const char* ext : {".bmp", ".jpg"}) {
                    const QImage image(base + QLatin1String(ext));
                    if (image.size() == QSize(176, 144)) {
                        seen.push_back(base + QLatin1String(ext));
                    }
                }
            }
            page->close();
        };
        {
            // The script is scoped to the block, so it stops answering dialogs once this snapshot
            // has been handled.
            tv::test::DialogScript script({closePage});
            Key(Qt::Key_S);
            QCOMPARE(script.Remaining(), size_t{0});
        }
        QCOMPARE(preview_->LastSnapshot().size(), 4);
        QCOMPARE(seen.size(), 8);
        // One channel alone: only that one.
        QTest::mouseDClick(preview_->View(2), Qt::LeftButton, {}, QPoint(3, 3));
        seen.clear();
        {
            tv::test::DialogScript script({closePage});
            Key(Qt::Key_S);
            QCOMPARE(script.Remaining(), size_t{0});
        }
        QCOMPARE(preview_->LastSnapshot().size(), 1);
        QCOMPARE(seen.size(), 2);
        QTest::mouseDClick(preview_->View(2), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(preview_->View(0), Qt::LeftButton, {}, QPoint(3, 3));
    }
};

TARNVIEW_PLAYER_TEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
