// The system setup: what OK writes and keeps, the track time window, the speed unit, and the
// question and restart after a change of language or map type.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "DialogScript.h"
#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "common/IniFile.h"
#include "player/app/CLangMgr.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/setup/CDlgSystemSetup.h"
#include "player/setup/CNonePicker.h"
#include "player/setup/TrackWindow.h"
#include "player/widgets/CWndSpeedCurve.h"
#include "player/window/CDlgPaneTrackInfo.h"
#include "player/window/CPlayerDlg.h"
#include "player/window/FileListRoutes.h"
#include "player/window/TrackInfoTabs.h"

using tv::CDlgSystemSetup;
using tv::UiText;
using tv::test::DialogScript;
using tv::test::PlayerFixture;

namespace {

// Every key of the settings file, as text, for comparing before and after.
QMap<QString, QString> AllSettings(const tv::CSetting& setting) {
    // Int values are turned into decimal text so both kinds of key fit one map, and comparing
    // whole maps catches a change to any key. Each key is named "section/key", so two entries with
    // the same section and key would share one slot.
    QMap<QString, QString> values;
    for (const tv::IntSetting& key : tv::keys::kIntSettings) {
        values[QString::fromLatin1(key.section) + '/' + key.key] =
            QString::number(setting.Read(key));
    }
    for (const tv::TextSetting& key : tv::keys::kTextSettings) {
        values[QString::fromLatin1(key.section) + '/' + key.key] = setting.Read(key);
    }
    return values;
}

// The button is found by its text from UiText, so the lookup follows the current language. QVERIFY
// in this void helper only leaves the helper on failure, and the calling test goes on to its next
// line.
void PressOk(QWidget* dialog) {
    auto* ok = PlayerFixture::Find<QPushButton>(dialog, UiText(1001));
    QVERIFY(ok != nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

}  // namespace

// One program instance serves every test. Qt runs the private slots in declaration order, and the
// settings written by one test are what the next dialog reads. So tests put back what they change,
// such as the speed unit, the output folder and the map type, and the restarting test must stay
// last.
class SetupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tv::CPlayerApp> app_;
    // The language choice is written under this temporary folder, which QTemporaryDir removes with
    // the test object, so the language chosen here does not outlive the run.
    QTemporaryDir languageFolder_;
    std::unique_ptr<tv::CLangMgr> languages_;
    // The probe script touches this file. Its existence after the restart shows the restart ran
    // the program path given to ProgramFolders.
    QString restartMarker_;

    // This is the running app's own setting object, so values saved here are the values a newly
    // opened dialog shows.
    tv::CSetting& Setting() { return app_->Setting(); }
    // The dialog has no parent and is shown rather than exec'd, so a test can drive it with direct
    // calls and read its result afterwards. The unique_ptr destroys it when the test's scope ends.
    std::unique_ptr<CDlgSystemSetup> Open() {
        auto dialog = std::make_unique<CDlgSystemSetup>(Setting(), *languages_, nullptr);
        dialog->show();
        return dialog;
    }
    static QComboBox* Combo(QWidget* dialog, const char* name) {
        return PlayerFixture::Find<QComboBox>(dialog, QString::fromLatin1(name));
    }
    static tv::CNonePicker* Picker(QWidget* dialog, const char* name) {
        return PlayerFixture::Find<tv::CNonePicker>(dialog, QString::fromLatin1(name));
    }
    // The value this passes as the second option is the one read back as TrackGps elsewhere.
    // Setting it to 1 ticks the track box that enables the window controls, while the map type and
    // the last option keep their stored values.
    void StoreWindow(int show, int begin, int end) {
        Setting().SaveMapOptions(Setting().MapType(), 1, Setting().FixGps());
        Setting().SaveTimeShow(show);
        Setting().SaveTrackTimeBegin(begin);
        Setting().SaveTrackTimeEnd(end);
    }

  private slots:
    // The probe script stands in the program's place in ProgramFolders, so a restart runs it
    // instead of a second player.
    void initTestCase() {
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        // The restart starts this script in place of the program: it leaves a mark.
        const QString root = PlayerFixture::Root();
        restartMarker_ = root + QStringLiteral("/restarted");
        const QString probe = root + QStringLiteral("/restart-probe");
        QFile script(probe);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + restartMarker_.toUtf8() + "'\n");
        script.close();
        // The owner execute bit is needed, because without it the script could not be run as a
        // program and the marker would never appear.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString dist = PlayerFixture::DistFolder();
        tv::ProgramFolders folders(probe, dist, PlayerFixture::ConfigHome(),
                                   root + QStringLiteral("/data/"), root + QStringLiteral("/run"));
        app_ = std::make_unique<tv::CPlayerApp>(folders);
        // The program is started with an argument list whose first entry is the player path inside
        // the dist folder.
        app_->Start({dist + QStringLiteral("tarnview")});
        // Later tests find actions and widgets in the main window, so they need it fully exposed
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(app_->MainWindow()));
        // The language list of the program, the choice written to a folder of this test.
        languages_ = std::make_unique<tv::CLangMgr>(dist, languageFolder_.path() + '/');
    }
    void cleanupTestCase() {
        app_->Finish();
        app_.reset();
    }

    // The cases show that an equal begin and end is stored as a zero-length window, a reversed
    // pair is refused, and a missing date or time on either side makes the window incomplete.
    void trackWindowIsStoredOnlyWhenComplete() {
        const QDate day(2026, 3, 14);
        const QTime early(8, 15, 0);
        const QTime late(9, 0, 0);
        struct Case {
            std::optional<QDate> beginDate;
            std::optional<QTime> beginTime;
            std::optional<QDate> endDate;
            std::optional<QTime> endTime;
            tv::TrackWindow::Verdict verdict;
        };
        const Case cases[] = {
            {day, early, day, late, tv::TrackWindow::Verdict::Store},
            {day, early, day, early, tv::TrackWindow::Verdict::Store},
            {day, late, day, early, tv::TrackWindow::Verdict::BeginAfterEnd},
            {std::nullopt, early, day, late, tv::TrackWindow::Verdict::Incomplete},
            {day, early, day, std::nullopt, tv::TrackWindow::Verdict::Incomplete},
        };
        for (const Case& c : cases) {
            const tv::TrackWindow window(c.beginDate, c.beginTime, c.endDate, c.endTime);
            QCOMPARE(window.Check(), c.verdict);
        }
        // From 8:15 to 9:00 is 45 minutes, so the two second counts must differ by 45 * 60 = 2700.
        // BeginSeconds must match local-time QDateTime seconds since the epoch.
        const tv::TrackWindow window(day, early, day, late);
        QCOMPARE(window.EndSeconds() - window.BeginSeconds(), 45 * 60);
        QCOMPARE(window.BeginSeconds(), QDateTime(day, early).toSecsSinceEpoch());
    }

    void okWithoutChangesKeepsTheStoredTrackWindow() {
        const int begin =
            static_cast<int>(QDateTime(QDate(2026, 3, 14), QTime(8, 15, 0)).toSecsSinceEpoch());
        // One hour after 8:15, so the end time picker must read 9:15.
        const int end = begin + 3600;
        // This runs once with the window shown and once hidden. Pressing OK with no edits must
        // leave every key and raise no restart in both cases.
        for (int show : {1, 0}) {
            StoreWindow(show, begin, end);
            const auto before = AllSettings(Setting());
            auto dialog = Open();
            // The pickers show the stored window, not the current moment.
            QCOMPARE(Picker(dialog.get(), "begin date")->Date(), QDate(2026, 3, 14));
            QCOMPARE(Picker(dialog.get(), "begin time")->Time(), QTime(8, 15, 0));
            QCOMPARE(Picker(dialog.get(), "end time")->Time(), QTime(9, 15, 0));
            QSignalSpy restart(dialog.get(), &CDlgSystemSetup::restartRequested);
            PressOk(dialog.get());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(AllSettings(Setting()), before);
            QVERIFY(restart.isEmpty());
        }
    }

    // The unit is set to 1 first so that combo index 1 is a real change. The expected map says
    // index 1 is stored as "2", and the bottom pane then reads "MPH".
    void changingOnlyTheSpeedUnitChangesNothingElse() {
        Setting().SaveSpeedUnit(1);
        const int begin =
            static_cast<int>(QDateTime(QDate(2026, 3, 14), QTime(8, 0, 0)).toSecsSinceEpoch());
        StoreWindow(1, begin, begin + 600);
        auto before = AllSettings(Setting());
        before[QStringLiteral("VIDEO/SPEED_UNIT")] = QStringLiteral("2");

        // Through the Tools menu, so that the bottom pane's unit follows.
        tv::CPlayerDlg* main = app_->MainWindow();
        // Each step of the script acts on one dialog as it appears, and Seen collects the names of
        // the dialogs it met. That is how a modal dialog opened by the menu action gets driven.
        DialogScript script({[](QWidget* dialog) {
            QComboBox* unit = Combo(dialog, "speed unit");
            QVERIFY(unit != nullptr);
            unit->setCurrentIndex(1);
            PressOk(dialog);
        }});
        // The loop keeps the last action whose text matches; the QVERIFY below fails if there is
        // none.
        QAction* setup = nullptr;
        for (QAction* action : main->findChildren<QAction*>()) {
            if (action->text() == UiText(2041)) {
                setup = action;
            }
        }
        QVERIFY(setup != nullptr && setup->isEnabled());
        // trigger returns only after the modal setup dialog has closed, so the checks below see
        // the settings as OK left them.
        setup->trigger();
        QCOMPARE(script.Remaining(), size_t{0});
        QCOMPARE(script.Seen(), QStringList({QStringLiteral("system setup")}));
        QCOMPARE(AllSettings(Setting()), before);
        QCOMPARE(main->Bottom()->UnitText(), QStringLiteral("MPH"));
        QCOMPARE(main->Lists()->Tabs()->Speed()->Unit(), 2);  // the curve draws in it at once
        QVERIFY(!app_->RestartFlag().Requested());
        QVERIFY(main->isVisible());
        // Later tests expect unit 1 again.
        Setting().SaveSpeedUnit(1);
    }

    void anIncompleteOrReversedWindowIsNotStored() {
        const int begin =
            static_cast<int>(QDateTime(QDate(2026, 3, 14), QTime(8, 0, 0)).toSecsSinceEpoch());
        // The stored window is 8:00 to 8:10, or begin + 600 seconds.
        StoreWindow(1, begin, begin + 600);
        {
            auto dialog = Open();
            // Clearing the end time makes the window incomplete, so OK still accepts but keeps the
            // stored begin and end. The speed unit is changed alongside.
            Picker(dialog.get(), "end time")->SetNone(true);
            Combo(dialog.get(), "speed unit")->setCurrentIndex(0);
            PressOk(dialog.get());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeBegin), begin);
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeEnd), begin + 600);
        }
        {
            auto dialog = Open();
            // Moving the begin date a day later puts the begin after the 8:10 end. OK then raises
            // a "Tip" question, which the script answers with OK.
            Picker(dialog.get(), "begin date")
                ->SetValue(QDateTime(QDate(2026, 3, 15), QTime(8, 0, 0)));
            auto* output =
                PlayerFixture::Find<QLineEdit>(dialog.get(), QStringLiteral("output folder"));
            QVERIFY(output != nullptr);
            const QString folder = PlayerFixture::Root() + QStringLiteral("/output2/");
            output->setText(folder);
            DialogScript script({DialogScript::PressOk()});
            PressOk(dialog.get());
            QCOMPARE(script.Seen(), QStringList({QStringLiteral("Tip")}));
            // The reversed window is not stored, but the new output folder is written all the
            // same, as the next lines show.
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeBegin), begin);
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeEnd), begin + 600);
            // The other settings are written all the same.
            QCOMPARE(Setting().OutputFolder(), folder);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            // Later tests rely on the original output folder.
            Setting().SaveOutputFolder(PlayerFixture::Root() + QStringLiteral("/output/"));
        }
        {
            // Ticked with nothing stored before: the window chosen is written.
            StoreWindow(0, 0, 0);
            auto dialog = Open();
            PlayerFixture::Find<QCheckBox>(dialog.get(), UiText(10804))->setChecked(true);
            Picker(dialog.get(), "begin date")
                ->SetValue(QDateTime(QDate(2026, 3, 14), QTime(7, 0, 0)));
            Picker(dialog.get(), "begin time")
                ->SetValue(QDateTime(QDate(2026, 3, 14), QTime(7, 0, 0)));
            Picker(dialog.get(), "end date")
                ->SetValue(QDateTime(QDate(2026, 3, 14), QTime(7, 30, 0)));
            Picker(dialog.get(), "end time")
                ->SetValue(QDateTime(QDate(2026, 3, 14), QTime(7, 30, 0)));
            // A 7:00 to 7:30 window is complete, so OK writes time show 1, begin at 7:00 and end
            // 1800 seconds later.
            PressOk(dialog.get());
            QCOMPARE(Setting().Read(tv::keys::kTimeShow), 1);
            const qint64 seven = QDateTime(QDate(2026, 3, 14), QTime(7, 0, 0)).toSecsSinceEpoch();
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeBegin), int(seven));
            QCOMPARE(Setting().Read(tv::keys::kTrackTimeEnd), int(seven + 1800));
        }
    }

    // The window checkbox and the pickers are enabled only while the track box is ticked, and the
    // pickers also need the window box ticked. Unticking the track box disables them even with the
    // window box still ticked.
    void theTrackBoxGovernsTheWindowControls() {
        auto dialog = Open();
        auto* track = PlayerFixture::Find<QCheckBox>(dialog.get(), UiText(10803));
        auto* window = PlayerFixture::Find<QCheckBox>(dialog.get(), UiText(10804));
        QVERIFY(track != nullptr && window != nullptr);
        track->setChecked(true);
        window->setChecked(true);
        QVERIFY(window->isEnabled() && Picker(dialog.get(), "end date")->isEnabled());
        window->setChecked(false);
        QVERIFY(!Picker(dialog.get(), "end date")->isEnabled());
        window->setChecked(true);
        track->setChecked(false);
        QVERIFY(!window->isEnabled() && !Picker(dialog.get(), "begin time")->isEnabled());
        // Reject closes the dialog without writing anything, leaving the settings for the next
        // test.
        dialog->reject();
    }

    // This test needs at least two languages in the dist folder, with the first one current. It
    // leaves language 1 written in the test's own folder.
    void aLanguageChangeAsksThenRestarts() {
        QCOMPARE(languages_->CurrentLanguage(), 0);
        auto dialog = Open();
        QComboBox* language = Combo(dialog.get(), "language");
        QVERIFY(language != nullptr && language->count() >= 2);
        QCOMPARE(language->currentIndex(), 0);
        language->setCurrentIndex(1);
        // The spy only counts the signal. This dialog is not connected to the app, so no real
        // restart happens here.
        QSignalSpy restart(dialog.get(), &CDlgSystemSetup::restartRequested);
        {
            // Cancel: the dialog stays open, the language is not written.
            DialogScript script({DialogScript::Cancel()});
            PressOk(dialog.get());
            QCOMPARE(script.Seen(), QStringList({QStringLiteral("Tip")}));
            QVERIFY(dialog->isVisible());
            QVERIFY(restart.isEmpty());
            QCOMPARE(languages_->CurrentLanguage(), 0);
        }
        // The second OK on the same open dialog answers the question with OK. That writes language
        // 1, emits restartRequested once and accepts the dialog.
        DialogScript script({DialogScript::PressOk()});
        PressOk(dialog.get());
        QCOMPARE(script.Seen(), QStringList({QStringLiteral("Tip")}));
        QCOMPARE(restart.size(), 1);
        QCOMPARE(languages_->CurrentLanguage(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // Choosing the type that is already stored raises no question and no restart. The script's OK
    // step is left unused, so Seen stays empty.
    void choosingTheCurrentMapTypeDoesNotRestart() {
        for (int stored : {CDlgSystemSetup::kMapTypeStandard, CDlgSystemSetup::kMapTypeBd}) {
            Setting().SaveMapOptions(stored, Setting().TrackGps(), Setting().FixGps());
            auto dialog = Open();
            QComboBox* type = Combo(dialog.get(), "map type");
            type->setCurrentIndex(type->findData(stored));
            QSignalSpy restart(dialog.get(), &CDlgSystemSetup::restartRequested);
            DialogScript script({DialogScript::PressOk()});
            PressOk(dialog.get());
            QVERIFY(script.Seen().isEmpty());
            QVERIFY(restart.isEmpty());
            QCOMPARE(Setting().MapType(), stored);
        }
        // A stored type that is neither selects nothing and stays.
        Setting().SaveMapOptions(7, Setting().TrackGps(), Setting().FixGps());
        auto dialog = Open();
        QCOMPARE(Combo(dialog.get(), "map type")->currentIndex(), -1);
        PressOk(dialog.get());
        QCOMPARE(Setting().MapType(), 7);
        // The map type goes back to 0, so the final test's choice of kMapTypeBd can be a change.
        Setting().SaveMapOptions(0, Setting().TrackGps(), Setting().FixGps());
    }

    // Last: the main window closes and the program restarts.
    void aMapTypeChangeFromTheMenuRestartsTheProgram() {
        // The setup action is found by its text, as in the speed unit test.
        tv::CPlayerDlg* main = app_->MainWindow();
        QAction* setup = nullptr;
        for (QAction* action : main->findChildren<QAction*>()) {
            if (action->text() == UiText(2041)) {
                setup = action;
            }
        }
        QVERIFY(setup != nullptr);
        DialogScript script({[](QWidget* dialog) {
                                 QComboBox* type = Combo(dialog, "map type");
                                 type->setCurrentIndex(type->findData(CDlgSystemSetup::kMapTypeBd));
                                 // Pressed from the event loop: the question that follows is
                                 // the script's next step.
                                 QTimer::singleShot(0, dialog, [dialog] { PressOk(dialog); });
                             },
                             DialogScript::PressOk()});
        // The first step picks kMapTypeBd and queues the OK press. The question that OK raises is
        // then answered by the script's second step instead of blocking inside the first step.
        // After the answer, the type is written and the restart flag is set.
        setup->trigger();
        QCOMPARE(script.Seen(),
                 QStringList({QStringLiteral("system setup"), QStringLiteral("Tip")}));
        QCOMPARE(Setting().MapType(), CDlgSystemSetup::kMapTypeBd);
        QVERIFY(app_->RestartFlag().Requested());
        // The main window closes on its own. Finish then hands over to the restart, which runs the
        // probe script, and the marker file appears.
        QVERIFY(PlayerFixture::WaitFor([main] { return !main->isVisible(); }));
        app_->Finish();
        QVERIFY(PlayerFixture::WaitFor([this] { return QFile::exists(restartMarker_); }));
    }
};

TARNVIEW_PLAYER_TEST_MAIN(SetupTest)
#include "SetupTest.moc"
