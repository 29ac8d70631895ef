// The network mapping dialog: two simulated recorders found on loopback, every report a row,
// and the mount flow against a stand-in gio that records its arguments and standard input.
// With TARNVIEW_SCREENSHOT_DIR set, the dialog with two recorders is photographed there.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>

#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "player/app/UiText.h"
#include "player/devices/CDlgDeviceSearch.h"
#include "player/devices/DeviceRow.h"
#include "player/devices/GioOutput.h"
#include "player/window/CPlayerDlg.h"

using tv::CDlgDeviceSearch;
using tv::DeviceRow;
using tv::UiText;
using tv::test::PlayerFixture;

namespace {

// Returns an empty list when the file cannot be opened. Empty parts are skipped, so a trailing
// newline adds no blank entry: "a\nb\n" gives {"a", "b"}.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// One instance serves every slot. The two recorders started in initTestCase live for the whole run
// and share one port. init empties the gio log before each test, so call numbering restarts at 0
// in every test.
class DeviceSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tv::CPlayerApp> app_;
    // These processes are owned here and kept running until cleanupTestCase terminates them.
    std::vector<std::unique_ptr<QProcess>> recorders_;
    // Stays 0 until the first recorder reports the port it bound. The later recorders and every
    // dialog are then given that port.
    int port_ = 0;
    QString gioLog_;
    QByteArray plainPath_;

    // Starts a simulated recorder; the first takes a free port, the others share it.
    bool StartRecorder(const QString& name, const QString& ip) {
        // A process that fails to start, or whose first line has no port, is dropped when the
        // function returns false. It is not kept in recorders_.
        auto process = std::make_unique<QProcess>();
        process->setProgram(PlayerFixture::DistFolder() + QStringLiteral("recorder-sim"));
        // Passing port_ as 0 on the first call asks for a free port. The later calls reuse the
        // port the first one reported.
        process->setArguments({QStringLiteral("--port"), QString::number(port_),
                               QStringLiteral("--name"), name, QStringLiteral("--ip"), ip,
                               QStringLiteral("--lifetime-ms"), QStringLiteral("300000")});
        process->start();
        // Waits up to 10 s for the first output line, which must carry the port.
        if (!process->waitForStarted() || !process->waitForReadyRead(10000)) {
            return false;
        }
        const QString line = QString::fromUtf8(process->readLine());
        // Takes the digits after the last colon at the end of the line: a line ending in ":40123"
        // sets port_ to 40123.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(":(\\d+)\\s*$")).match(line);
        if (!match.hasMatch()) {
            return false;
        }
        port_ = match.captured(1).toInt();
        recorders_.push_back(std::move(process));
        return true;
    }
    // gio on PATH: the stand-in, or none at all.
    void UseFakeGio(bool present) {
        // FAKE_GIO_DIR comes from the build as a macro.
        const QByteArray fake = QByteArrayLiteral(FAKE_GIO_DIR);
        qputenv("PATH", present ? fake + ':' + plainPath_ : QByteArrayLiteral("/nonexistent"));
    }
    // N counts invocations from 0 in the order they happened since init, so Call(0, "args") is the
    // first gio run. A missing file gives an empty list.
    QStringList Call(int number, const char* kind) const {
        return ReadLines(gioLog_ + QStringLiteral("/call-%1.%2").arg(number).arg(kind));
    }
    // Counts only the .args files, one per invocation. The value taken before an action is
    // therefore the index that action's first call will get.
    int Calls() const {
        return static_cast<int>(
            QDir(gioLog_).entryList({QStringLiteral("call-*.args")}, QDir::Files).size());
    }
    // The static_cast assumes every top-level item is a DeviceRow. An index out of range gives a
    // null item from topLevelItem.
    static DeviceRow* Row(CDlgDeviceSearch& dialog, int index) {
        return static_cast<DeviceRow*>(dialog.List()->topLevelItem(index));
    }
    // Returns the first row whose name column matches exactly, or nullptr when no row does.
    static DeviceRow* RowNamed(CDlgDeviceSearch& dialog, const QString& name) {
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
            if (Row(dialog, i)->text(DeviceRow::kName) == name) {
                return Row(dialog, i);
            }
        }
        return nullptr;
    }
    // Clicks the centre of the item's rectangle in the viewport, so selection goes through the
    // same mouse path as a user's. The item must be visible for the rectangle to be valid.
    static void Click(CDlgDeviceSearch& dialog, QTreeWidgetItem* item) {
        QTreeWidget* list = dialog.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    // The spy is created before the click so that it is already listening when the action starts.
    // Returns false if the button for the current mode is missing or actionFinished does not
    // arrive within 10 s.
    static bool PressAction(CDlgDeviceSearch& dialog) {
        QSignalSpy done(&dialog, &CDlgDeviceSearch::actionFinished);
        auto* button = PlayerFixture::Find<QPushButton>(
            &dialog, dialog.CurrentMode() == CDlgDeviceSearch::Mode::Map
                         ? QStringLiteral("mount")
                         : QStringLiteral("unmount"));
        if (button == nullptr) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return done.wait(10000);
    }
    // A dialog whose search found both recorders and whose mount scan is done.
    std::unique_ptr<CDlgDeviceSearch> OpenDialog() {
        // Each signal is checked for an earlier emission before waiting, because either may
        // already have fired. Returns nullptr if either one takes longer than 10 s.
        auto dialog = std::make_unique<CDlgDeviceSearch>(app_->Setting(), port_, nullptr);
        QSignalSpy scanned(dialog.get(), &CDlgDeviceSearch::mountsScanned);
        QSignalSpy ended(dialog.get(), &CDlgDeviceSearch::searchEnded);
        dialog->show();
        if ((scanned.isEmpty() && !scanned.wait(10000)) ||
            (ended.isEmpty() && !ended.wait(10000))) {
            return nullptr;
        }
        return dialog;
    }

  private slots:
    // The scout variables are set before the application starts. PATH is saved before UseFakeGio
    // ever changes it.
    void initTestCase() {
        qputenv("TARNVIEW_SCOUT_LOOPBACK_ONLY", "1");
        qputenv("TARNVIEW_SCOUT_SEARCH_MS", "700");
        plainPath_ = qgetenv("PATH");
        gioLog_ = PlayerFixture::Root() + QStringLiteral("/gio");
        qputenv("FAKE_GIO_LOG", gioLog_.toUtf8());
        app_ = PlayerFixture::Start();
        QVERIFY(app_->MainWindow() != nullptr);
        // The recorders use two different loopback addresses, so their rows can be told apart by
        // address.
        QVERIFY(StartRecorder(QStringLiteral("Depot 1"), QStringLiteral("127.0.0.2")));
        QVERIFY(StartRecorder(QStringLiteral("Depot 2"), QStringLiteral("127.0.0.3")));
    }
    // Each recorder gets up to 5 s to exit. PATH is restored before the application finishes.
    void cleanupTestCase() {
        for (auto& recorder : recorders_) {
            recorder->terminate();
            recorder->waitForFinished(5000);
        }
        qputenv("PATH", plainPath_);
        app_->Finish();
        app_.reset();
    }
    void init() {
        QDir(gioLog_).removeRecursively();
        QDir().mkpath(gioLog_);
        qunsetenv("FAKE_GIO_FAIL");
        UseFakeGio(true);
    }

    void shareLocationsAreEncodedAndRefuseWhatIsNoShare() {
        // The share is percent-encoded: "a b#c" becomes "a%20b%23c". A slash in the share, an
        // empty host, or a host with a space and dash each yield an empty string.
        QCOMPARE(tv::GioOutput::ShareUri(QStringLiteral("127.0.0.2"), QStringLiteral("admin")),
                 QStringLiteral("smb://127.0.0.2/admin"));
        QCOMPARE(tv::GioOutput::ShareUri(QStringLiteral("10.0.0.1"), QStringLiteral("a b#c")),
                 QStringLiteral("smb://10.0.0.1/a%20b%23c"));
        QVERIFY(
            tv::GioOutput::ShareUri(QStringLiteral("10.0.0.1"), QStringLiteral("a/b")).isEmpty());
        QVERIFY(tv::GioOutput::ShareUri(QString(), QStringLiteral("admin")).isEmpty());
        QVERIFY(
            tv::GioOutput::ShareUri(QStringLiteral("1.2.3.4 -x"), QStringLiteral("a")).isEmpty());
        // Only smb locations are kept, in listing order. The drive lines and the sftp mount are
        // left out.
        const QString listing = QStringLiteral(
            "Drive(0): disk\n  Type: GProxyDrive\n"
            "Mount(0): admin on 10.0.0.9 -> smb://10.0.0.9/admin/\n"
            "Mount(1): pics -> sftp://host/pics/\n"
            "Mount(2): old -> smb://10.0.0.8/old/\n");
        QCOMPARE(tv::GioOutput::SmbMounts(listing),
                 QStringList({QStringLiteral("smb://10.0.0.9/admin/"),
                              QStringLiteral("smb://10.0.0.8/old/")}));
        // Gives the text after "local path: ", or an empty string when that line is absent.
        QCOMPARE(tv::GioOutput::LocalPath(QStringLiteral("name: x\nlocal path: /run/g/s\n")),
                 QStringLiteral("/run/g/s"));
        QVERIFY(tv::GioOutput::LocalPath(QStringLiteral("name: x\n")).isEmpty());
    }

    // The number column counts rows from 1 in list order. A recorder found by search has no share
    // yet.
    void listsBothRecordersAndEveryReportAddsARow() {
        auto dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->List()->topLevelItemCount(), 2);
        DeviceRow* first = RowNamed(*dialog, QStringLiteral("Depot 1"));
        DeviceRow* second = RowNamed(*dialog, QStringLiteral("Depot 2"));
        QVERIFY(first != nullptr && second != nullptr);
        QCOMPARE(first->text(DeviceRow::kAddress), QStringLiteral("127.0.0.2"));
        QCOMPARE(second->text(DeviceRow::kAddress), QStringLiteral("127.0.0.3"));
        QCOMPARE(Row(*dialog, 0)->text(DeviceRow::kNumber), QStringLiteral("1"));
        QCOMPARE(Row(*dialog, 1)->text(DeviceRow::kNumber), QStringLiteral("2"));
        QVERIFY(first->IsRecorder() && first->Share().isEmpty());

        const QString folder = qEnvironmentVariable("TARNVIEW_SCREENSHOT_DIR");
        // The first row is selected, and 200 ms pass for repainting before the grab.
        if (!folder.isEmpty()) {
            Click(*dialog, first);
            QDir().mkpath(folder);
            QTest::qWait(200);
            QVERIFY(PlayerFixture::Grab(dialog->winId())
                        .save(folder + QStringLiteral("/device-search.png")));
        }

        // The same recorders again: not compared with the rows listed, each is a new row.
        QSignalSpy ended(dialog.get(), &CDlgDeviceSearch::searchEnded);
        // A second search appends rows 3 and 4, and the numbering carries on to 4.
        QVERIFY(dialog->StartSearch());
        QVERIFY(ended.wait(10000));
        QCOMPARE(dialog->List()->topLevelItemCount(), 4);
        QCOMPARE(Row(*dialog, 3)->text(DeviceRow::kNumber), QStringLiteral("4"));
    }

    void withoutGioMountingAsksForAMountFolder() {
        // With no gio found, the mount folder list starts empty.
        UseFakeGio(false);
        auto dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(
            PlayerFixture::Find<QComboBox>(dialog.get(), QStringLiteral("mount folder"))->count(),
            0);
        Click(*dialog, RowNamed(*dialog, QStringLiteral("Depot 1")));
        auto* button = PlayerFixture::Find<QPushButton>(dialog.get(), QStringLiteral("mount"));
        QVERIFY(button != nullptr);
        // The button is clicked directly rather than through PressAction, since this case is not
        // checked for actionFinished. The mode stays Map.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(dialog->Status(), UiText(21104));
        QCOMPARE(dialog->StatusColour(), 0x0000FFu);
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Map);
    }

    void mountsThroughGioWithThePasswordOnStandardInputOnly() {
        auto dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        DeviceRow* first = RowNamed(*dialog, QStringLiteral("Depot 1"));
        DeviceRow* second = RowNamed(*dialog, QStringLiteral("Depot 2"));
        QVERIFY(first != nullptr && second != nullptr);
        // The first gio run is the mount listing made while the dialog opens.
        QCOMPARE(Call(0, "args"), QStringList({QStringLiteral("mount"), QStringLiteral("-l")}));

        Click(*dialog, first);
        // Clicking a row copies its address into the IP address field.
        QCOMPARE(PlayerFixture::Find<QLineEdit>(dialog.get(), QStringLiteral("IP address"))->text(),
                 QStringLiteral("127.0.0.2"));
        // before is the index of the mount call. before + 1 is the info call that reports the
        // local path.
        const int before = Calls();
        QVERIFY(PressAction(*dialog));
        QCOMPARE(dialog->Status(), UiText(21105));
        QCOMPARE(dialog->StatusColour(), 0x008000u);
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Disconnect);
        // One argument each, user and domain in the location, the password on standard input.
        const QStringList mount = Call(before, "args");
        QCOMPARE(mount.size(), 2);
        QCOMPARE(mount[0], QStringLiteral("mount"));
        QVERIFY2(mount[1].startsWith(QStringLiteral("smb://127.0.0.2")) &&
                     mount[1].endsWith(QStringLiteral("admin@127.0.0.2/admin")),
                 qPrintable(mount[1]));
        QCOMPARE(Call(before, "stdin"), QStringList({QStringLiteral("vetla")}));
        QCOMPARE(Call(before + 1, "args"),
                 QStringList({QStringLiteral("info"), QStringLiteral("smb://127.0.0.2/admin")}));
        // The string sent on standard input must not appear in the arguments of any call.
        for (int call = 0; call < Calls(); ++call) {
            QVERIFY(!Call(call, "args").join(' ').contains(QStringLiteral("vetla")));
        }
        QVERIFY(!dialog->Status().contains(QStringLiteral("vetla")));
        const QString firstFolder =
            gioLog_ + QStringLiteral("/gvfs/smb-share:server=127.0.0.2,share=admin");
        QCOMPARE(first->text(DeviceRow::kMountFolder), firstFolder);
        QVERIFY(QFileInfo(firstFolder).isDir());
        // A double click on the mounted row lists its recordings.
        QSignalSpy open(dialog.get(), &CDlgDeviceSearch::openFolder);
        QTest::mouseDClick(dialog->List()->viewport(), Qt::LeftButton, {},
                           dialog->List()->visualItemRect(first).center());
        QCOMPARE(open.size(), 1);
        // The folder sent with openFolder carries a trailing slash.
        QCOMPARE(open.front().front().toString(), firstFolder + QLatin1Char('/'));

        // Map B after A, then unmount A: only A's share goes, B's row keeps its share.
        Click(*dialog, second);
        // Selecting a row that is not mounted switches the action back to Map.
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Map);
        QVERIFY(PressAction(*dialog));
        QCOMPARE(ReadLines(gioLog_ + QStringLiteral("/mounts")).size(), 2);
        Click(*dialog, first);
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Disconnect);
        // Unmounting is exactly one gio call: no info call follows it.
        const int unmountCall = Calls();
        QVERIFY(PressAction(*dialog));
        QCOMPARE(Call(unmountCall, "args"),
                 QStringList({QStringLiteral("mount"), QStringLiteral("-u"),
                              QStringLiteral("smb://127.0.0.2/admin")}));
        QCOMPARE(Calls(), unmountCall + 1);
        QCOMPARE(dialog->Status(), UiText(21107));
        QCOMPARE(ReadLines(gioLog_ + QStringLiteral("/mounts")),
                 QStringList({QStringLiteral("smb://127.0.0.3/admin")}));
        QVERIFY(first->text(DeviceRow::kMountFolder).isEmpty());
        QVERIFY(!second->text(DeviceRow::kMountFolder).isEmpty());
        // With A still selected but now unmounted, the action returns to Map.
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Map);

        // The dialog's own mounts go with it.
        dialog.reset();
        // The dialog's mounts are removed after it is destroyed. The mounts file is polled until
        // it empties rather than read once.
        QVERIFY(PlayerFixture::WaitFor(
            [this] { return ReadLines(gioLog_ + QStringLiteral("/mounts")).isEmpty(); }));
    }

    void existingMountsAreListedAndStayWhenTheDialogGoes() {
        // This mount exists before the dialog opens, so it comes only from the listing.
        QFile mounts(gioLog_ + QStringLiteral("/mounts"));
        QVERIFY(mounts.open(QIODevice::WriteOnly));
        mounts.write("smb://10.0.0.9/old\n");
        mounts.close();
        auto dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->List()->topLevelItemCount(), 3);
        // The listed location gains a trailing slash and becomes the name of a third, non-recorder
        // row.
        DeviceRow* existing = RowNamed(*dialog, QStringLiteral("smb://10.0.0.9/old/"));
        QVERIFY(existing != nullptr);
        QVERIFY(!existing->IsRecorder());
        QCOMPARE(existing->text(DeviceRow::kMountFolder),
                 gioLog_ + QStringLiteral("/gvfs/smb-share:server=10.0.0.9,share=old"));
        dialog.reset();
        // Waits 300 ms so that any unmount caused by the destruction would have happened before
        // the mounts file is read.
        QTest::qWait(300);
        QCOMPARE(ReadLines(gioLog_ + QStringLiteral("/mounts")),
                 QStringList({QStringLiteral("smb://10.0.0.9/old")}));

        // Unmounting an existing mount removes its row.
        dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        existing = RowNamed(*dialog, QStringLiteral("smb://10.0.0.9/old/"));
        QVERIFY(existing != nullptr);
        Click(*dialog, existing);
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Disconnect);
        QVERIFY(PressAction(*dialog));
        // Unmounting the existing mount removes its row, taking the count from 3 to 2.
        QCOMPARE(dialog->List()->topLevelItemCount(), 2);
        QVERIFY(ReadLines(gioLog_ + QStringLiteral("/mounts")).isEmpty());
    }

    void aFailedMountShowsGiosStatusInRed() {
        // FAKE_GIO_FAIL is set before the dialog opens. The status then ends in the same 2, after
        // the two UiText lines.
        qputenv("FAKE_GIO_FAIL", "2");
        auto dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        DeviceRow* first = RowNamed(*dialog, QStringLiteral("Depot 1"));
        Click(*dialog, first);
        QVERIFY(PressAction(*dialog));
        QCOMPARE(dialog->Status(),
                 UiText(21106) + QLatin1Char('\n') + UiText(21109) + QLatin1Char('2'));
        QCOMPARE(dialog->StatusColour(), 0x0000FFu);
        QCOMPARE(dialog->CurrentMode(), CDlgDeviceSearch::Mode::Map);
        QVERIFY(first->text(DeviceRow::kMountFolder).isEmpty());
        // After the failure the mode stays Map, no folder is set and the dialog is no longer busy.
        QVERIFY(!dialog->Busy());
    }

    void theMenuKeepsOneDialogWithItsRows() {
        tv::CPlayerDlg* main = app_->MainWindow();
        QAction* mapping = nullptr;
        for (QAction* candidate : main->findChildren<QAction*>()) {
            // If several actions share the text, the last one found is kept.
            if (candidate->text() == UiText(21116)) {
                mapping = candidate;
            }
        }
        QVERIFY(mapping != nullptr && mapping->isEnabled());
        mapping->trigger();
        auto dialogs = main->findChildren<CDlgDeviceSearch*>();
        QCOMPARE(dialogs.size(), 1);
        CDlgDeviceSearch* dialog = dialogs.front();
        QVERIFY(dialog->isVisible());
        QSignalSpy ended(dialog, &CDlgDeviceSearch::searchEnded);
        QVERIFY(ended.wait(10000));
        const int rows = dialog->List()->topLevelItemCount();
        // Closing hides the dialog but keeps it as a child of the main window. Triggering the menu
        // again shows that same dialog with its rows, and no second dialog is created.
        dialog->close();
        QVERIFY(!dialog->isVisible());
        mapping->trigger();
        QCOMPARE(main->findChildren<CDlgDeviceSearch*>().size(), 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->List()->topLevelItemCount(), rows);
    }
};

// Expands to the test program's entry point for this class.
TARNVIEW_PLAYER_TEST_MAIN(DeviceSearchTest)
#include "DeviceSearchTest.moc"
