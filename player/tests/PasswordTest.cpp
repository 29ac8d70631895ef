// Opening a protected period through the password dialog: a wrong password asks again after the
// tip, the right one opens, Cancel opens nothing, and with SAVE off the password is forgotten.
#include <QCheckBox>
#include <QLineEdit>

#include "DialogScript.h"
#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "player/app/CSetting.h"
#include "player/dialogs/CDlgPassword.h"
#include "player/playback/CAVPlayer.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CPlayerDlg.h"

using tv::test::DialogScript;
using tv::test::PlayerFixture;

// init wipes the config home before each slot and starts a new player, so a password saved by one
// slot never reaches the next. cleanup finishes and destroys that player.
class PasswordTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<tv::CPlayerApp> app_;

    // Channels are numbered 0 and up in the order ProtectedPeriod lists the files, the same way
    // FirstPeriodFiles builds its set.
    QList<tv::PeriodFile> Protected() const {
        QList<tv::PeriodFile> files;
        int channel = 0;
        for (const QString& path : PlayerFixture::ProtectedPeriod()) {
            files.push_back(tv::PeriodFile{path, channel++, 0});
        }
        return files;
    }
    // Opens the protected period while the script answers the dialogs.
    QStringList Open(std::vector<DialogScript::Step> steps) {
        // The script must exist before openPeriod, because the dialogs it answers are raised
        // inside that call.
        DialogScript script(std::move(steps));
        app_->MainWindow()->openPeriod(Protected(), false);
        // QCOMPARE returns from the enclosing function on failure, which only compiles in a void
        // function; the lambda gives it one while Open returns the titles seen, in order.
        [&] { QCOMPARE(script.Remaining(), size_t{0}); }();
        return script.Seen();
    }

  private slots:
    void init() {
        PlayerFixture::ForgetUser();
        app_ = PlayerFixture::Start();
        QVERIFY(QTest::qWaitForWindowExposed(app_->MainWindow()));
    }
    void cleanup() {
        app_->Finish();
        app_.reset();
    }

    // A wrong password shows the tip and then the dialog again. The right one with save on opens
    // both channels and stores one password, so a second Open with an empty script meets no
    // dialog.
    void wrongThenRightPassword() {
        const QStringList seen = Open({DialogScript::EnterPassword(QStringLiteral("1111"), true),
                                       DialogScript::PressOk(),
                                       DialogScript::EnterPassword(QStringLiteral("2718"), true)});
        QCOMPARE(seen, (QStringList{"password dialog", "Tip", "password dialog"}));
        QCOMPARE(app_->MainWindow()->Preview()->OpenChannels(), 2);
        QVERIFY(app_->Player().IsOpen());
        // Kept: the next open asks nothing.
        QCOMPARE(app_->Setting().PasswordCount(), 1);
        QVERIFY(Open({}).isEmpty());
        QVERIFY(app_->Player().IsOpen());
    }

    void cancelOpensNothing() {
        const QStringList seen = Open({DialogScript::Cancel()});
        QCOMPARE(seen, QStringList{"password dialog"});
        QVERIFY(!app_->Player().IsOpen());
        QCOMPARE(app_->MainWindow()->Preview()->OpenChannels(), 0);
    }

    void wrongThenGiveUp() {
        const QStringList seen = Open(
            {DialogScript::EnterPassword(QStringLiteral("9999"), true), DialogScript::Cancel()});
        QCOMPARE(seen, (QStringList{"password dialog", "Tip"}));
        QVERIFY(!app_->Player().IsOpen());
        // A wrong password followed by Cancel leaves nothing stored.
        QCOMPARE(app_->Setting().PasswordCount(), 0);
    }

    // With save off the period opens, but SavePassword is false and no password pointer is kept,
    // so the next open shows the dialog again.
    void withoutSaveThePasswordIsForgotten() {
        Open({DialogScript::EnterPassword(QStringLiteral("2718"), false)});
        QVERIFY(app_->Player().IsOpen());
        QVERIFY(!app_->Setting().SavePassword());
        QCOMPARE(app_->Setting().PasswordPointer(), nullptr);
        // The next open asks again.
        const QStringList seen = Open({DialogScript::Cancel()});
        QCOMPARE(seen, QStringList{"password dialog"});
    }

    void dialogRefusesEmptyAndLongPasswords() {
        tv::CDlgPassword dialog(app_->Setting(), app_->MainWindow());
        dialog.show();
        auto* edit = PlayerFixture::Find<QLineEdit>(&dialog, QStringLiteral("password"));
        QVERIFY(edit != nullptr);
        // The field takes at most eight characters: nine are typed and the ninth is dropped.
        QTest::keyClicks(edit, QStringLiteral("123456789"));
        QCOMPARE(edit->text(), QStringLiteral("12345678"));
        edit->clear();
        // OK with nothing entered: the tip, and the dialog stays.
        DialogScript script({DialogScript::PressOk()});
        // Queued so that invokeMethod returns at once and the script is already watching when the
        // tip opens modally from accept.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
        QTRY_COMPARE(script.Remaining(), size_t{0});
        QCOMPARE(script.Seen(), QStringList{"Tip"});
        QTRY_VERIFY(dialog.isVisible());
        // A result of 0 means the dialog was not accepted, and nothing was stored.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(app_->Setting().PasswordCount(), 0);
        dialog.reject();
    }
};

TARNVIEW_PLAYER_TEST_MAIN(PasswordTest)
#include "PasswordTest.moc"
