// The file lists, the timeline and the curves inside the running player, on the sample card.
// With TARNVIEW_SCREENSHOT_DIR set, the list, the timeline and the curves are photographed there.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

#include "DialogScript.h"
#include "PlayerTestMain.h"
#include "player/widgets/CDlgDateTime.h"
#include "player/widgets/CWndChannelRecord.h"
#include "player/widgets/CWndSensor.h"
#include "player/widgets/CWndSpeedCurve.h"
#include "player/window/CDlgPaneFilelist.h"
#include "player/window/CDlgPaneNav.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CDlgPaneTrackInfo.h"
#include "player/window/CDlgTrackOil.h"
#include "player/window/CDlgTrackTime.h"
#include "player/window/CPlayerDlg.h"
#include "player/window/FileListRoutes.h"
#include "player/window/TrackInfoTabs.h"

using tv::test::PlayerFixture;

// The slots run in declaration order against one player started in initTestCase, so later slots
// rely on the day chosen and the searches started by earlier ones.
class FileListWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tv::CPlayerApp> app_;
    tv::CPlayerDlg* main_ = nullptr;
    tv::FileListRoutes* lists_ = nullptr;

    // True only once the recordings pane has stopped searching and holds at least one row, so a
    // finished search that found nothing keeps it false.
    bool SearchDone() const {
        return !lists_->Recordings()->Searching() && lists_->Recordings()->Model().rowCount() > 0;
    }
    // Grabs the main window into TARNVIEW_SCREENSHOT_DIR under the given name, and does nothing
    // when the variable is unset or empty.
    void Shot(const QString& name) {
        const QString folder = qEnvironmentVariable("TARNVIEW_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            return;
        }
        // The grab waits kZoomLabelMs plus 200 ms, so it comes after the zoom label's interval has
        // run out.
        QTest::qWait(tv::CWndCurveBase::kZoomLabelMs + 200);
        QDir().mkpath(folder);
        QVERIFY(PlayerFixture::Grab(main_->winId()).save(folder + QLatin1Char('/') + name));
    }

  private slots:
    // The sample card is passed as the start folder, and the search of it may take up to 120 s
    // before any slot runs.
    void initTestCase() {
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        app_ = PlayerFixture::Start({PlayerFixture::Card()});
        main_ = app_->MainWindow();
        lists_ = main_->Lists();
        QVERIFY(lists_ != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        QVERIFY(PlayerFixture::WaitFor([this] { return SearchDone(); }, 120000));
    }
    void cleanupTestCase() {
        app_->Finish();
        app_.reset();
    }

    // Runs right after the startup search, before any slot changes the day.
    void theCommandLineFolderIsSearchedAndItsLatestDayListed() {
        QComboBox* days = lists_->Recordings()->DayCombo();
        QVERIFY(days->count() >= 3);
        // The latest day is the last combo entry, so selecting it means currentIndex equals
        // count() - 1; with 3 days the index must be 2.
        QCOMPARE(days->currentIndex(), days->count() - 1);
        QVERIFY(main_->Navigation()->Tabs()->currentWidget() == lists_->Recordings());
        // The time tab's strip must select the same day as the combo.
        QCOMPARE(lists_->Tabs()->Time()->Strip()->Selected().Text(), days->currentText());
    }

    void aDayOfFourChannelsPlaysFromTheTimeline() {
        tv::CDlgPaneFilelist* list = lists_->Recordings();
        // Switching the day starts a new search, and until it ends row 0 can still belong to the
        // previous day, so the wait below also checks the day of row 0.
        list->DayCombo()->setCurrentIndex(list->DayCombo()->findText(QStringLiteral("2026-03-14")));
        QVERIFY(PlayerFixture::WaitFor(
            [&] {
                return SearchDone() && list->Model().Rows()[0].recording->Day().Text() ==
                                           QStringLiteral("2026-03-14");
            },
            120000));
        QCOMPARE(list->Model().Rows()[0].recording->files.size(), 4);
        Shot(QStringLiteral("file-list-after-search.png"));

        tv::CWndChannelRecord* timeline = lists_->Tabs()->Time()->Timeline();
        QCOMPARE(timeline->Day().Text(), QStringLiteral("2026-03-14"));
        // Row 3 is the fourth channel, which the recording's four files should fill.
        QVERIFY(!timeline->Timeline().Row(3).empty());
        const qint64 start = list->Model().Rows()[0].recording->start;
        // Six zoom steps around the play position set here bring the start of the recording into a
        // narrow view, so the double-click below lands on recorded time.
        timeline->SetPlayPosition(start);
        for (int i = 0; i < 6; ++i) {
            timeline->ZoomIn();
        }
        // Four seconds into the first recording, e.g. SecondOfDay 29700 gives 29704, converted to
        // an x pixel in the plot's vertical middle.
        const int second = list->Model().Rows()[0].recording->SecondOfDay() + 4;
        QTest::mouseDClick(timeline, Qt::LeftButton, {},
                           QPoint(timeline->XOfSecond(second), timeline->PlotRect().center().y()));
        // The double-click opens all four channels of the day's first recording.
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 4; }));
        QVERIFY(list->Model().IsPlaying(0));
        // The hidden fourth page of the bottom pane follows the play set too.
        QCOMPARE(lists_->Tabs()->Oil()->PeriodStart(), list->Model().Rows()[0].recording->start);
        QVERIFY(lists_->Tabs()->Oil()->isHidden());
        Shot(QStringLiteral("timeline-of-a-day.png"));

        // Closed by the main window (as File -> Open does first), the list shows nothing playing.
        main_->closePlayback();
        QVERIFY(!list->Model().IsPlaying(0));
        // -1 means the book holds no playing entry for row 0.
        QCOMPARE(list->Book().Playing(0), -1);
    }

    // Runs after the previous slot has shown 2026-03-14, so the curves belong to that day.
    void theCurvesHoldTheDaysSpeed() {
        tv::CWndSpeedCurve* speed = lists_->Tabs()->Speed();
        // The curves fill from the file-information pass, which may still be reading.
        QVERIFY(PlayerFixture::WaitFor([speed] { return !speed->Points().Points().empty(); }));
        QCOMPARE(speed->Day().Text(), QStringLiteral("2026-03-14"));
        main_->Bottom()->Tabs()->setCurrentWidget(speed);
        // Gives the newly shown tab time to lay out and paint before zooming.
        QTest::qWait(2000);
        // Ten minutes around the play position.
        for (int i = 0; i < 6; ++i) {
            speed->ZoomIn();
            lists_->Tabs()->Sensor()->ZoomIn();
        }
        // Six ZoomIn steps from the default scale reach the level labelled "10M", and the sensor
        // curve is zoomed alike so both photographs match.
        QCOMPARE(speed->Scale().CurrentLevel().label, "10M");
        Shot(QStringLiteral("speed-curve-playing.png"));
        // Index 2 is the tab photographed as the acceleration curve, and index 0 is restored for
        // the slots that follow.
        main_->Bottom()->Tabs()->setCurrentIndex(2);
        Shot(QStringLiteral("acceleration-curve-playing.png"));
        main_->Bottom()->Tabs()->setCurrentIndex(0);
    }

    void closingIsRefusedWithAMessageWhileASearchRuns() {
        QString message;
        // The script handles the next dialog that opens: it copies the text of its "message" label
        // and presses OK, so close() does not stay blocked on a modal box.
        tv::test::DialogScript script({[&message](QWidget* dialog) {
            if (auto* label = PlayerFixture::Find<QLabel>(dialog, QStringLiteral("message"))) {
                message = label->text();
            }
            tv::test::DialogScript::PressOk()(dialog);
        }});
        // Refresh starts a new search, which is still running when close() is called right after.
        lists_->Recordings()->Refresh();
        // close() returns false because the window refuses to close, and the script must have seen
        // exactly one dialog, titled "Tip".
        QVERIFY(!main_->close());
        QVERIFY(main_->isVisible());
        QCOMPARE(script.Seen(), QStringList{QStringLiteral("Tip")});
        QCOMPARE(message, QStringLiteral("A search is running. Stop it or wait until it has "
                                         "finished before closing."));
        // The test waits for the refreshed search to end, so cleanupTestCase does not finish the
        // app mid-search.
        QVERIFY(PlayerFixture::WaitFor([this] { return SearchDone(); }, 120000));
    }
};

TARNVIEW_PLAYER_TEST_MAIN(FileListWindowTest)
#include "FileListWindowTest.moc"
