// GPS export inside the running player: from the file list's GPS menu and from the map's export
// button, read back by xmllint and gpsbabel and compared with what tarnctl reads from the same
// recording; a recording without GPS; several exports at once; the progress window.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "DialogScript.h"
#include "PlayerTestMain.h"
#include "player/map/CDlgGpsTip.h"
#include "player/map/CDlgMap.h"
#include "player/map/CDlgPaneMap.h"
#include "player/map/GpsExporter.h"
#include "player/map/RmcRecord.h"
#include "player/window/CDlgPaneFilelist.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CPlayerDlg.h"
#include "player/window/FileListRoutes.h"

using tv::test::PlayerFixture;

namespace {

// One track point in degrees, with south and west negative, as both tarnctl and gpsbabel report
// them.
struct Position {
    double lat = 0;
    double lon = 0;
};

// Runs a program to completion within 60 s and returns its standard output. If it fails to start
// or times out, it returns empty and leaves exitCode and errors unset, so callers start exitCode
// at -1. A crash is reported as exit code -1.
QByteArray Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
               QByteArray* errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    if (exitCode != nullptr) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    if (errors != nullptr) {
        *errors = process.readAllStandardError();
    }
    return process.readAllStandardOutput();
}

// The valid positions tarnctl reads from the recording.
QList<Position> TarnctlPositions(const QString& recording) {
    // tarnctl is taken from the dist folder, and its JSON is an array with one object per frame,
    // each holding a "gps" object.
    const QByteArray json = Run(PlayerFixture::DistFolder() + QStringLiteral("tarnctl"),
                                {QStringLiteral("gps"), QStringLiteral("--json"), recording});
    QList<Position> positions;
    // Output that is not a JSON array parses to an empty array, which gives an empty list and so
    // fails the size checks in the callers.
    for (const QJsonValue& frame : QJsonDocument::fromJson(json).array()) {
        const QJsonObject gps = frame.toObject().value(QStringLiteral("gps")).toObject();
        // Frames whose gps.valid is 0 or missing are dropped, so only fixes the recording marks
        // valid are compared.
        if (gps.value(QStringLiteral("valid")).toInt() != 0) {
            positions.push_back({gps.value(QStringLiteral("latitude")).toDouble(),
                                 gps.value(QStringLiteral("longitude")).toDouble()});
        }
    }
    return positions;
}

// What gpsbabel reads from a track file, as unicsv rows.
QList<Position> GpsbabelPositions(const QString& format, const QString& path) {
    // -w and -t read both waypoints and tracks, and the result is written as unicsv to standard
    // output ("-F -").
    int code = -1;
    const QByteArray csv =
        Run(QStringLiteral("gpsbabel"),
            {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("-i"), format,
             QStringLiteral("-f"), path, QStringLiteral("-o"), QStringLiteral("unicsv"),
             QStringLiteral("-F"), QStringLiteral("-")},
            &code);
    QList<Position> positions;
    // Any failure of gpsbabel, including a timeout that leaves code at -1, yields an empty list.
    if (code != 0) {
        return positions;
    }
    const QList<QByteArray> lines = csv.split('\n');
    if (lines.isEmpty()) {
        return positions;
    }
    // The first unicsv line is the header, and the latitude and longitude columns are located by
    // name there because their position depends on which fields the file had.
    const QList<QByteArray> header = lines.front().trimmed().split(',');
    const qsizetype latColumn = header.indexOf("Latitude");
    const qsizetype lonColumn = header.indexOf("Longitude");
    if (latColumn < 0 || lonColumn < 0) {
        return positions;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        // Rows too short to hold both columns are skipped, which drops the empty string left after
        // the final newline.
        if (fields.size() > std::max(latColumn, lonColumn)) {
            positions.push_back({fields[latColumn].toDouble(), fields[lonColumn].toDouble()});
        }
    }
    return positions;
}

// Matches position by position in order with a tolerance of 1e-6 degrees. It logs the first
// difference so a failing QVERIFY shows which point differed.
bool SamePositions(const QList<Position>& a, const QList<Position>& b) {
    if (a.size() != b.size()) {
        qWarning() << "position counts differ:" << a.size() << b.size();
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].lat - b[i].lat) > 1e-6 || std::abs(a[i].lon - b[i].lon) > 1e-6) {
            qWarning() << "position" << i << "differs:" << a[i].lat << a[i].lon << b[i].lat
                       << b[i].lon;
            return false;
        }
    }
    return true;
}

// The 432-byte record of the separation job around a sentence.
QByteArray SeparationRecord(const QByteArray& sentence) {
    // A record is kRecordSize zero bytes, with the sentence copied to the start and the marker
    // "text end" written at byte 416. A record shorter than kRecordSize is one of the rejected
    // cases below.
    QByteArray record(tv::RmcRecord::kRecordSize, '\0');
    record.replace(0, static_cast<int>(sentence.size()), sentence);
    record.replace(416, 8, "text end");
    return record;
}

// Appends the NMEA checksum: the XOR of every byte after the leading '$', written as two uppercase
// hex digits, followed by CR LF. For example, a sum of 0x0A becomes "0A".
QByteArray WithChecksum(const QByteArray& body) {
    unsigned char sum = 0;
    for (char c : body.mid(1)) {
        sum ^= static_cast<unsigned char>(c);
    }
    return body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

}  // namespace

class GpsExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tv::CPlayerApp> app_;
    tv::CPlayerDlg* main_ = nullptr;
    tv::GpsExporter* exporter_ = nullptr;
    QTemporaryDir out_;
    QString nextPath_;
    QString suggested_;

    // Builds the path of a file in the sample card's 2026-03-14 folder.
    QString Day14(const QString& name) const {
        return PlayerFixture::Card() + QStringLiteral("/2026-03-14/") + name;
    }
    // Waits for the progress window's end and closes it.
    bool FinishAndClose(tv::CDlgGpsTip* tip) {
        // Fails if the export has not finished within 60 s.
        if (tip == nullptr || !PlayerFixture::WaitFor([tip] { return tip->Finished(); }, 60000)) {
            return false;
        }
        // QPointer turns null once the dialog has been destroyed after reject(), and that is what
        // the wait below checks.
        QPointer<tv::CDlgGpsTip> watch(tip);
        tip->reject();
        return PlayerFixture::WaitFor([&watch] { return watch.isNull(); });
    }
    // Picks an entry of the next popup menu once it shows (submenu first when given).
    static void PickFromPopup(const QString& submenu, const QString& entry) {
        // Context menus run their own modal loop, so the pick has to come from a timer armed
        // before the menu opens. The timer polls every 50 ms for the active popup. It has no
        // parent and deletes itself once a menu has appeared.
        auto* timer = new QTimer;
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [timer, submenu, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            // Without a submenu name the entry is looked for in the popup itself. With one, the
            // last submenu of that text is searched, and if none matches nothing is chosen.
            QMenu* target = menu;
            if (!submenu.isEmpty()) {
                target = nullptr;
                for (QAction* action : menu->actions()) {
                    if (action->menu() != nullptr && action->text() == submenu) {
                        target = action->menu();
                    }
                }
            }
            QAction* chosen = nullptr;
            if (target != nullptr) {
                for (QAction* action : target->actions()) {
                    if (action->text() == entry) {
                        chosen = action;
                    }
                }
            }
            // A missing or disabled entry falls through to close the menu, so the exporter never
            // starts and the caller's wait for exportStarted fails.
            if (chosen != nullptr && chosen->isEnabled()) {
                // The action of the map's own menu is taken as its result, the file list's by
                // its slot.
                if (target == menu) {
                    menu->setActiveAction(chosen);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
                chosen->trigger();
            }
            // After a trigger, the still-open file list menu is closed so its modal loop returns.
            menu->close();
        });
        timer->start();
    }

  private slots:
    void initTestCase() {
        QVERIFY(out_.isValid());
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        app_ = PlayerFixture::Start({PlayerFixture::Card()});
        main_ = app_->MainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        exporter_ = main_->GpsExport();
        QVERIFY(exporter_ != nullptr);
        // The chooser stands in for the save dialog. It records the suggested name for the checks
        // and returns nextPath_, and an empty nextPath_ acts as a cancelled dialog.
        exporter_->SetPathChooser([this](const QString& suggested, tv::CGpsExport::Format) {
            suggested_ = suggested;
            return nextPath_;
        });
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        // Waits, up to 120 s, for the startup search of the card to fill the list before any
        // export slot runs.
        QVERIFY(PlayerFixture::WaitFor(
            [list] { return !list->Searching() && list->Model().rowCount() > 0; }, 120000));
    }
    void cleanupTestCase() {
        main_->closePlayback();
        app_.reset();
    }

    void theSeparationRecordGivesBackThePosition_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("course");
        const QByteArray example =
            WithChecksum("$GPRMC,080503,A,2230.000000000,S,11415.000000000,E,19.4,90,070315,,");
        // 2230.000000000 S is 22 degrees 30 minutes south, which gives -22.5. 11415 E is 114
        // degrees 15 minutes, which gives 114.25.
        QTest::newRow("south east")
            << SeparationRecord(example) << true << -22.5 << 114.25 << 3593 << 90;
        // With 0 degrees, 30 minutes W gives 30/60 = 0.5 negated to -0.5, and the N latitude of
        // zero must stay 0.0.
        QTest::newRow("west, zero latitude")
            << SeparationRecord(
                   WithChecksum("$GPRMC,000000,A,0.000000000,N,30.000000000,W,0.0,0,010170,,"))
            << true << 0.0 << -0.5 << 0 << 0;
        QByteArray broken = example;
        // The sentence ends in CR LF, so size() - 3 is the last checksum digit, and flipping it
        // between '0' and '1' always makes the checksum wrong.
        broken[broken.size() - 3] = broken[broken.size() - 3] == '0' ? '1' : '0';
        QTest::newRow("wrong checksum")
            << SeparationRecord(broken) << false << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("not valid")
            << SeparationRecord(WithChecksum(
                   "$GPRMC,080503,V,2230.000000000,S,11415.000000000,E,19.4,90,070315,,"))
            << false << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("no sentence") << SeparationRecord({}) << false << 0.0 << 0.0 << 0 << 0;
        // 91 degrees 30 minutes is 91.5, beyond 90, so Parse must reject it even though the
        // checksum is right.
        QTest::newRow("latitude beyond the pole")
            << SeparationRecord(WithChecksum(
                   "$GPRMC,080503,A,9130.000000000,N,11415.000000000,E,19.4,90,070315,,"))
            << false << 0.0 << 0.0 << 0 << 0;
        // The bare sentence, not padded to kRecordSize, is shorter than a record.
        QTest::newRow("short record") << example << false << 0.0 << 0.0 << 0 << 0;
        // 256 bytes of text with no end: nothing is read past the sentence's field.
        QTest::newRow("no line end")
            << SeparationRecord(QByteArray(256, 'A')) << false << 0.0 << 0.0 << 0 << 0;
    }
    void theSeparationRecordGivesBackThePosition() {
        QFETCH(QByteArray, record);
        QFETCH(bool, parsed);
        // Parse gets the raw bytes and their length, and returns an empty optional for each
        // rejected row.
        const auto position =
            tv::RmcRecord::Parse(record.constData(), static_cast<int>(record.size()));
        QCOMPARE(position.has_value(), parsed);
        if (!parsed) {
            return;
        }
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, speed);
        QFETCH(int, course);
        // Positions must match to 1e-9 degrees, and each parsed fix is marked valid with speedUnit
        // 1.
        QVERIFY(std::abs(position->latitude - lat) < 1e-9);
        QVERIFY(std::abs(position->longitude - lon) < 1e-9);
        QCOMPARE(position->valid, 1);
        QCOMPARE(position->speedUnit, 1);
        QCOMPARE(static_cast<int>(position->speed), speed);
        QCOMPARE(static_cast<int>(position->course), course);
    }

    // Only the file name of the recording is kept and its extension is swapped for the format's.
    // Both '/' and '\\' separators are handled, as the second case shows.
    void theSuggestedNameIsTheRecordingsWithTheFormatsExtension() {
        QCOMPARE(tv::GpsExporter::SuggestedName(QStringLiteral("/card/a/1_2026.avi"),
                                                tv::CGpsExport::Format::Kml),
                 QStringLiteral("1_2026.kml"));
        QCOMPARE(tv::GpsExporter::SuggestedName(QStringLiteral("D:\\card\\1_2026.avi"),
                                                tv::CGpsExport::Format::Text),
                 QStringLiteral("1_2026.txt"));
    }

    void theFileListExportsKmlThatXmllintAndGpsbabelRead() {
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        list->DayCombo()->setCurrentIndex(list->DayCombo()->findText(QStringLiteral("2026-03-14")));
        QVERIFY(PlayerFixture::WaitFor(
            [&] {
                return !list->Searching() && list->Model().rowCount() > 0 &&
                       list->Model().Rows()[0].recording->Day().Text() ==
                           QStringLiteral("2026-03-14");
            },
            120000));
        // The first row of 2026-03-14 is the channel-1 file whose path the suggested name and the
        // tarnctl reading are based on.
        const QString recording = list->Model().Rows()[0].File().path;
        QCOMPARE(QFileInfo(recording).fileName(), QStringLiteral("1_20260314-081500_1025h.avi"));

        nextPath_ = out_.filePath(QStringLiteral("list.kml"));
        QSignalSpy started(exporter_, &tv::GpsExporter::exportStarted);
        // Armed before the menu is requested, so the timer finds the list's menu and triggers KML
        // in its "Export GPS" submenu.
        PickFromPopup(QStringLiteral("Export GPS"), QStringLiteral("KML"));
        const QRect row = list->List()->visualRect(list->Model().index(0, 0));
        // Emitting the signal at the row's centre opens the list's context menu as a right-click
        // on that row would.
        emit list->List()->customContextMenuRequested(row.center());
        QVERIFY(PlayerFixture::WaitFor([&] { return started.count() == 1; }));
        QCOMPARE(suggested_, QStringLiteral("1_20260314-081500_1025h.kml"));
        // Running() lists the open progress windows, and the newest is last.
        auto* tip = exporter_->Running().last();
        QVERIFY(FinishAndClose(tip));

        int code = -1;
        QByteArray errors;
        // xmllint --noout exits 0 only for a well-formed document, and its error text is shown if
        // not.
        Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), nextPath_}, &code, &errors);
        QVERIFY2(code == 0, errors.constData());
        const QList<Position> expected = TarnctlPositions(recording);
        // At least ten fixes, so the comparison cannot pass on an empty or near-empty track.
        QVERIFY(expected.size() >= 10);
        QVERIFY(SamePositions(GpsbabelPositions(QStringLiteral("kml"), nextPath_), expected));
    }

    void theFileListExportsNmeaTextThatGpsbabelReads() {
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        // Row 0 is still the 2026-03-14 recording chosen in the previous slot.
        const QString recording = list->Model().Rows()[0].File().path;
        nextPath_ = out_.filePath(QStringLiteral("list.txt"));
        QSignalSpy started(exporter_, &tv::GpsExporter::exportStarted);
        PickFromPopup(QStringLiteral("Export GPS"), QStringLiteral("TXT"));
        const QRect row = list->List()->visualRect(list->Model().index(0, 0));
        emit list->List()->customContextMenuRequested(row.center());
        QVERIFY(PlayerFixture::WaitFor([&] { return started.count() == 1; }));
        QCOMPARE(suggested_, QStringLiteral("1_20260314-081500_1025h.txt"));
        QVERIFY(FinishAndClose(exporter_->Running().last()));
        QVERIFY(SamePositions(GpsbabelPositions(QStringLiteral("nmea"), nextPath_),
                              TarnctlPositions(recording)));
    }

    void aRecordingWithoutGpsGivesAnEmptyTrack() {
        const QString recording =
            PlayerFixture::Card() + QStringLiteral("/20260315_1/video/2_20260315-103500_1025h.avi");
        QVERIFY(QFileInfo::exists(recording));
        QVERIFY(TarnctlPositions(recording).isEmpty());
        nextPath_ = out_.filePath(QStringLiteral("empty.kml"));
        tv::CDlgGpsTip* tip =
            exporter_->Export({tv::PeriodFile{recording, 1, 0}}, tv::CGpsExport::Format::Kml);
        QVERIFY(tip != nullptr);
        QVERIFY(PlayerFixture::WaitFor([tip] { return tip->Finished(); }, 60000));
        QCOMPARE(tip->Job()->Positions(), 0);
        QCOMPARE(tip->Progress(), 100);
        // Once finished, the pause button is disabled.
        QVERIFY(
            !PlayerFixture::Find<QPushButton>(tip, QStringLiteral("pause export"))->isEnabled());
        QVERIFY(FinishAndClose(tip));
        int code = -1;
        Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), nextPath_}, &code);
        QCOMPARE(code, 0);
        QFile kml(nextPath_);
        QVERIFY(kml.open(QIODevice::ReadOnly));
        const QByteArray text = kml.readAll();
        // The KML must still hold a coordinates element, and the text between the tags, starting
        // 13 bytes after "<coordinates>", must be blank.
        const qsizetype open = text.indexOf("<coordinates>");
        const qsizetype close = text.indexOf("</coordinates>");
        QVERIFY(open > 0 && close > open);
        QVERIFY2(text.mid(open + 13, close - open - 13).trimmed().isEmpty(), text.constData());

        // The same as NMEA text: a file without sentences.
        nextPath_ = out_.filePath(QStringLiteral("empty.txt"));
        tip = exporter_->Export({tv::PeriodFile{recording, 1, 0}}, tv::CGpsExport::Format::Text);
        QVERIFY(FinishAndClose(tip));
        // The text format writes nothing when no sentence exists, so the file is 0 bytes.
        QCOMPARE(QFileInfo(nextPath_).size(), 0);
        QVERIFY(GpsbabelPositions(QStringLiteral("nmea"), nextPath_).isEmpty());
    }

    void aCancelledSaveDialogOrAnUnwritableFileStartsNothing() {
        const QList<tv::PeriodFile> file{
            {Day14(QStringLiteral("1_20260314-081500_1025h.avi")), 0, 0}};
        // An empty path is the cancelled save dialog, and Export returns nullptr without opening a
        // progress window.
        nextPath_.clear();
        QVERIFY(exporter_->Export(file, tv::CGpsExport::Format::Kml) == nullptr);
        // A path inside a folder that does not exist cannot be written, so the export is refused.
        nextPath_ = out_.filePath(QStringLiteral("no/such/folder/x.kml"));
        QVERIFY(exporter_->Export(file, tv::CGpsExport::Format::Kml) == nullptr);
        QVERIFY(exporter_->Running().isEmpty());
        // A recording that does not open leaves no track file open behind it.
        nextPath_ = out_.filePath(QStringLiteral("missing.kml"));
        // A recording path that does not exist gives nullptr, and Running() stays empty, so
        // nothing is left open.
        QVERIFY(exporter_->Export({{out_.filePath(QStringLiteral("missing.avi")), 0, 0}},
                                  tv::CGpsExport::Format::Kml) == nullptr);
        QVERIFY(exporter_->Running().isEmpty());
    }

    void severalExportsRunAtOnce() {
        const QList<tv::PeriodFile> first{
            {Day14(QStringLiteral("1_20260314-081500_1025h.avi")), 0, 0}};
        const QList<tv::PeriodFile> second{
            {Day14(QStringLiteral("2_20260314-081501_1025h.avi")), 1, 0}};
        nextPath_ = out_.filePath(QStringLiteral("one.kml"));
        tv::CDlgGpsTip* one = exporter_->Export(first, tv::CGpsExport::Format::Kml);
        nextPath_ = out_.filePath(QStringLiteral("two.txt"));
        tv::CDlgGpsTip* two = exporter_->Export(second, tv::CGpsExport::Format::Text);
        // Each export gets its own progress window, and both are counted as running at the same
        // time.
        QVERIFY(one != nullptr && two != nullptr && one != two);
        QCOMPARE(exporter_->Running().size(), 2);
        QVERIFY(FinishAndClose(one));
        QVERIFY(FinishAndClose(two));
        QVERIFY(exporter_->Running().isEmpty());
        // Each output is checked against its own source file: the KML against channel 1 and the
        // text against channel 2.
        QVERIFY(SamePositions(
            GpsbabelPositions(QStringLiteral("kml"), out_.filePath(QStringLiteral("one.kml"))),
            TarnctlPositions(first.front().path)));
        QVERIFY(SamePositions(
            GpsbabelPositions(QStringLiteral("nmea"), out_.filePath(QStringLiteral("two.txt"))),
            TarnctlPositions(second.front().path)));
    }

    void theBusyBarStepsByTwentyAndWraps() {
        const QList<tv::PeriodFile> file{
            {Day14(QStringLiteral("1_20260314-081500_1025h.avi")), 0, 0}};
        nextPath_ = out_.filePath(QStringLiteral("busy.kml"));
        tv::CDlgGpsTip* tip = exporter_->Export(file, tv::CGpsExport::Format::Kml);
        QVERIFY(tip != nullptr);
        QVERIFY(PlayerFixture::WaitFor([tip] { return tip->Finished(); }, 60000));
        // After the end the bar stands at 100; the busy arithmetic from there wraps.
        QCOMPARE(tip->Progress(), 100);
        // Past the end the bar stands at 100, and one Tick wraps it to 20.
        tip->Tick();
        QCOMPARE(tip->Progress(), 20);
        for (int i = 0; i < 4; ++i) {
            tip->Tick();
        }
        // Four more steps of twenty bring it from 20 back to 100.
        QCOMPARE(tip->Progress(), 100);
        QVERIFY(FinishAndClose(tip));
    }

    void closingARunningExportAsksFirst() {
        const QList<tv::PeriodFile> file{
            {Day14(QStringLiteral("1_20260314-081500_1025h.avi")), 0, 0}};
        const QString path = out_.filePath(QStringLiteral("cancel.kml"));
        // The job is opened by hand and handed to a progress window without being started, so it
        // is still unfinished when reject() asks.
        auto job = std::make_unique<tv::CGpsExport>();
        QCOMPARE(job->Open(tv::CGpsExport::Format::Kml, path, file, app_->Setting(), nullptr),
                 tv::CGpsExport::OpenResult::Opened);
        // Not started: the export stays unfinished while the questions are open.
        auto* tip = new tv::CDlgGpsTip(job.release(), file.front().path, path, main_);
        QPointer<tv::CDlgGpsTip> watch(tip);
        tip->show();
        {
            tv::test::DialogScript script({tv::test::DialogScript::Cancel()});
            // The first reject() asks a question, and answering it with Cancel keeps the window
            // open. Remaining() of 0 shows the question really appeared.
            tip->reject();
            QCOMPARE(script.Remaining(), size_t{0});
        }
        QVERIFY(!watch.isNull());
        QVERIFY(tip->isVisible());
        {
            tv::test::DialogScript script({tv::test::DialogScript::PressOk()});
            // Answering OK this time lets the window close and be destroyed, which the QPointer
            // observes.
            tip->reject();
            QCOMPARE(script.Remaining(), size_t{0});
        }
        QVERIFY(PlayerFixture::WaitFor([&watch] { return watch.isNull(); }));
        // The cancelled export's file was closed as a well-formed document.
        int code = -1;
        Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &code);
        QCOMPARE(code, 0);
    }

    void theMapsButtonExportsThePlaySet() {
        // Opens a play set of two channels of the same day, so the map's button has two files to
        // export.
        main_->openPeriod({{Day14(QStringLiteral("1_20260314-081500_1025h.avi")), 0, 0},
                           {Day14(QStringLiteral("2_20260314-081501_1025h.avi")), 1, 0}},
                          false);
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 2; }));
        QCOMPARE(main_->Preview()->PlaySet().size(), 2);
        nextPath_ = out_.filePath(QStringLiteral("playset.kml"));
        QSignalSpy started(exporter_, &tv::GpsExporter::exportStarted);
        // An empty submenu means KML is taken straight from the map's own top-level menu.
        PickFromPopup(QString(), QStringLiteral("KML"));
        auto* button =
            PlayerFixture::Find<QPushButton>(main_->MapPane(), QStringLiteral("export GPS data"));
        QVERIFY(button != nullptr);
        // The click is queued, because the button's menu runs a blocking loop. Queued, it runs
        // inside WaitFor's event processing, where the picking timer can answer it.
        QTimer::singleShot(0, button, &QPushButton::click);
        QVERIFY(PlayerFixture::WaitFor([&] { return started.count() == 1; }));
        // The suggested name comes from the first file of the play set, and the export is compared
        // with that file's fixes alone.
        QCOMPARE(suggested_, QStringLiteral("1_20260314-081500_1025h.kml"));
        QVERIFY(FinishAndClose(exporter_->Running().last()));
        QVERIFY(
            SamePositions(GpsbabelPositions(QStringLiteral("kml"), nextPath_),
                          TarnctlPositions(Day14(QStringLiteral("1_20260314-081500_1025h.avi")))));
        // Closing the playback leaves the player as it was before this slot.
        main_->closePlayback();
    }
};

TARNVIEW_PLAYER_TEST_MAIN(GpsExportTest)
#include "GpsExportTest.moc"
