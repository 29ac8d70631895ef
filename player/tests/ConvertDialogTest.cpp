// The conversion dialog opened by Backup of the recording list, against a card written by mkcard
// and the real playback library: the re-encode rule, the range checks, output names and their
// collisions, the note, a stop, failures that return the dialog to idle, and the converted files
// read back by ffprobe and decoded by ffmpeg. With TARNVIEW_SCREENSHOT_DIR set, the dialog is
// photographed during a conversion.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <deque>

#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "common/tests/FileSizeLimit.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/convert/CDlgConvert.h"
#include "player/window/CDlgPaneFilelist.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CPlayerDlg.h"
#include "player/window/FileListRoutes.h"

using tv::UiText;
using tv::test::PlayerFixture;

namespace {

// Answers the player's message boxes in order (true: OK, false: Cancel) and keeps their texts.
class TipAnswers : public QObject {
  public:
    // The timer fires only while an event loop runs, so boxes are answered during WaitFor or
    // inside a message box's own loop.
    explicit TipAnswers(std::deque<bool> answers) : answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, &TipAnswers::Poll);
        timer_.start(30);
    }
    const QStringList& Messages() const { return messages_; }
    bool Done() const { return answers_.empty(); }

  private:
    void Poll() {
        // Each box is answered once, tracked by last_, and only if its accessible name is "Tip"
        // and answers remain. Later boxes stay open once the answers run out.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last_ || !modal->isVisible() ||
            modal->accessibleName() != QStringLiteral("Tip") || answers_.empty()) {
            return;
        }
        last_ = modal;
        // The text is read before the key press closes the box. A box without a "message" label
        // records an empty string, so Messages still lines up with the answers.
        auto* message = PlayerFixture::Find<QLabel>(modal, QStringLiteral("message"));
        messages_.push_back(message != nullptr ? message->text() : QString());
        const bool ok = answers_.front();
        answers_.pop_front();
        // Return accepts the box and Escape cancels it.
        QTest::keyClick(modal, ok ? Qt::Key_Return : Qt::Key_Escape);
    }

    std::deque<bool> answers_;
    QStringList messages_;
    QWidget* last_ = nullptr;
    QTimer timer_;
};

// Takes the folders the dialog asks the desktop to show, instead of a file manager.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Filled in call order once the catcher is registered as the file-URL handler through its slot
    // "open".
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

// What a program printed and how it ended.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to two minutes. A program that cannot start, times out or crashes keeps exitCode -1,
// but whatever it printed is still read.
Run RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace

class ConvertDialogTest : public QObject {
    Q_OBJECT
  private:
    // Shared by all test functions. The application starts once in initTestCase, and the same
    // dialog object is reused, so each test begins from what init restores.
    std::unique_ptr<tv::CPlayerApp> app_;
    tv::CPlayerDlg* main_ = nullptr;
    tv::CDlgConvert* dialog_ = nullptr;
    QString output_;

    template <typename T>
    T* Control(const char* name) {
        return PlayerFixture::Find<T>(dialog_, QString::fromLatin1(name));
    }
    QTableWidget* Files() { return Control<QTableWidget>("files"); }
    QCheckBox* Reencode() { return Control<QCheckBox>("re-encode"); }
    QPushButton* StartButton() { return Control<QPushButton>("start"); }

    // The row of the recording list that shows the first period's first file.
    int FirstPeriodRow() {
        // Finds the first period by its start, 08:15:00 on 2026-03-14, and by its four files.
        // Returns -1 while the list does not show it.
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        const auto& rows = list->Model().Rows();
        const qint64 start = tv::WallSeconds(QDate(2026, 3, 14), 8 * 3600 + 15 * 60);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].recording->start == start && rows[i].recording->files.size() == 4) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Backup from the context menu of the recording list.
    void BackupFirstPeriod() {
        // The single shot is armed before the context menu request so that it can find the popup.
        // chosen stays false, and the check fails, when no enabled entry has the text
        // UiText(2022).
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        const int row = FirstPeriodRow();
        QVERIFY(row >= 0);
        QTableView* view = list->List();
        view->scrollTo(list->Model().index(row, 0));
        const QPoint at = view->visualRect(list->Model().index(row, 0)).center();
        bool chosen = false;
        QTimer::singleShot(300, this, [&chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == UiText(2022) && action->isEnabled()) {
                    chosen = true;
                    action->trigger();
                }
            }
            menu->close();
        });
        emit view->customContextMenuRequested(at);
        QVERIFY(chosen);
        QVERIFY(PlayerFixture::WaitFor([this] { return dialog_->isVisible(); }));
    }
    // Ticks exactly these rows.
    void CheckOnly(std::initializer_list<int> rows) {
        QTableWidget* files = Files();
        // Rows not listed are unchecked, so an empty list clears every row. Listed numbers beyond
        // rowCount are ignored.
        for (int row = 0; row < files->rowCount(); ++row) {
            const bool on = std::find(rows.begin(), rows.end(), row) != rows.end();
            files->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Moves the range to [start + from, start + to] seconds.
    void SetRange(int from, int to) {
        auto* fromPicker = Control<QDateTimeEdit>("from time");
        auto* toPicker = Control<QDateTimeEdit>("to time");
        // Offsets count seconds from 08:15:00 on the period's day, built in UTC. For example, -1
        // gives 08:14:59 and 60 gives 08:16:00.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(
            tv::WallSeconds(QDate(2026, 3, 14), 8 * 3600 + 15 * 60), Qt::UTC);
        fromPicker->setDateTime(start.addSecs(from));
        toPicker->setDateTime(start.addSecs(to));
    }
    // Starts and waits for the end; the finishing message is answered.
    bool ConvertToEnd(TipAnswers& answers) {
        // The spy exists before the click, so an end that comes at once is not missed. Success
        // needs the ended signal, every answer used within three minutes, and true as the signal's
        // first argument.
        QSignalSpy ended(dialog_, &tv::CDlgConvert::conversionEnded);
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        return PlayerFixture::WaitFor([&] { return !ended.isEmpty() && answers.Done(); }, 180000) &&
               ended.first().first().toBool();
    }
    void ClearOutput() {
        QDir dir(output_);
        // Hidden files are removed too. Subfolders stay.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            dir.remove(name);
        }
    }
    // Sorted by name, so the expected lists are written in name order.
    QStringList OutputFiles() const { return QDir(output_).entryList(QDir::Files, QDir::Name); }
    // The file opens in ffprobe with its video stream and decodes without a word from ffmpeg.
    // width 0: any picture size.
    static void ReadBack(const QString& path, const QString& codec, int width) {
        // ffprobe prints the first video stream as one CSV line, "codec,width". Any error text
        // fails the check.
        const Run probe =
            RunProgram(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                        QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,width"),
                        QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
        QCOMPARE(probe.exitCode, 0);
        QCOMPARE(probe.err, QString());
        const QStringList fields = probe.out.trimmed().split(QLatin1Char(','));
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0], codec);
        QVERIFY(fields[1].toInt() > 0);
        if (width != 0) {
            QCOMPARE(fields[1].toInt(), width);
        }
        // Decoding into the null muxer reads every frame without writing a file. Any error output
        // fails.
        const Run decode =
            RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                        QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        QCOMPARE(decode.exitCode, 0);
        QCOMPARE(decode.err, QString());
    }
    // The width of the first row's pictures as the conversion's open reported it ("W X H").
    int ReportedWidth() {
        // Takes the part before " X ", for example "352 X 240" gives 352. A text that does not
        // start with a number gives 0.
        return Files()->item(0, 1)->text().section(QStringLiteral(" X "), 0, 0).toInt();
    }
    // Idle means not converting, the button back to its start text UiText(11059), and the range
    // and audio controls enabled again.
    bool Idle() {
        return !dialog_->Converting() && StartButton()->text() == UiText(11059) &&
               Control<QDateTimeEdit>("from time")->isEnabled() &&
               Control<QComboBox>("audio channel")->isEnabled();
    }

  private slots:
    // Starts the player once on the generated card. It waits up to two minutes for the search,
    // then again after the day is switched, since rows count only once Searching() is false.
    void initTestCase() {
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        app_ = PlayerFixture::Start({PlayerFixture::Card()});
        main_ = app_->MainWindow();
        dialog_ = main_->Convert();
        QVERIFY(dialog_ != nullptr);
        output_ = app_->Setting().OutputFolder();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        tv::CDlgPaneFilelist* list = main_->Lists()->Recordings();
        QVERIFY(PlayerFixture::WaitFor(
            [list] { return !list->Searching() && list->Model().rowCount() > 0; }, 120000));
        // The latest day is listed first; the first period is on 2026-03-14.
        list->DayCombo()->setCurrentIndex(list->DayCombo()->findText(QStringLiteral("2026-03-14")));
        QVERIFY(PlayerFixture::WaitFor(
            [this, list] { return !list->Searching() && FirstPeriodRow() >= 0; }, 120000));
    }
    void cleanupTestCase() {
        dialog_->hide();
        app_->Finish();
        app_.reset();
    }
    // Each test starts with an empty output folder, the dialog open on the first period with all
    // four rows checked, and an empty note. The dialog is reopened through the menu only when a
    // test closed it.
    void init() {
        ClearOutput();
        if (!dialog_->isVisible()) {
            BackupFirstPeriod();
        }
        CheckOnly({0, 1, 2, 3});
        dialog_->findChild<QTextEdit*>()->clear();
    }

    void backupLoadsThePeriodAndTwoRowsForceTheReencode() {
        // Column 0 holds the channel number with a leading space and column 2 holds the file path.
        // The file time shows the period from 08:15:00 to 08:15:1x.
        QCOMPARE(Files()->rowCount(), 4);
        QCOMPARE(Files()->item(2, 2)->text(), PlayerFixture::FirstPeriod()[2]);
        QCOMPARE(Files()->item(2, 0)->text(), QStringLiteral(" 3"));
        QVERIFY(Control<QLineEdit>("file time")
                    ->text()
                    .startsWith(QStringLiteral("2026-03-14 08:15:00 - 08:15:1")));
        QCOMPARE(Control<QLineEdit>("output folder")->text(), output_);
        // The main window takes no input while the dialog is up.
        QCOMPARE(QApplication::activeModalWidget(), dialog_);
        struct Case {
            std::initializer_list<int> rows;
            bool enabled;
            bool checked;
            int audioEntries;
        };
        // Each case gives the checked rows, whether the re-encode box can be changed, whether it
        // is ticked, and the number of audio entries. Rows 0 to 3 or rows 1 and 3 force the
        // re-encode, while row 1 or row 2 alone leaves it free and unticked.
        for (const Case& c : {Case{{0, 1, 2, 3}, false, true, 4}, Case{{1}, true, false, 1},
                              Case{{1, 3}, false, true, 2}, Case{{2}, true, false, 1}}) {
            CheckOnly(c.rows);
            QCOMPARE(Reencode()->isEnabled(), c.enabled);
            QCOMPARE(Reencode()->isChecked(), c.checked);
            QCOMPARE(Control<QComboBox>("audio channel")->count(), c.audioEntries);
        }
        // The audio choice lists the checked channels in order.
        CheckOnly({3, 0});
        auto* audio = Control<QComboBox>("audio channel");
        QCOMPARE(audio->itemData(0).toInt(), 0);
        QCOMPARE(audio->itemData(1).toInt(), 3);
        // Clicking the forced box does not clear it.
        CheckOnly({0, 1});
        // A click on the forced box leaves it ticked.
        QTest::mouseClick(Reencode(), Qt::LeftButton);
        QVERIFY(Reencode()->isChecked());
    }

    void rangesOutsideTheFilesOrEmptyAreRefused() {
        struct Case {
            int from;
            int to;
        };
        // The ranges are empty (4 to 4), reversed (5 to 4), starting before the files (-1) and
        // ending past them (60). Each is refused with UiText(11092) and leaves the dialog idle.
        for (const Case c : {Case{4, 4}, Case{5, 4}, Case{-1, 4}, Case{0, 60}}) {
            SetRange(c.from, c.to);
            TipAnswers answers({true});
            QTest::mouseClick(StartButton(), Qt::LeftButton);
            QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
            QCOMPARE(answers.Messages(), QStringList{UiText(11092)});
            QVERIFY(Idle());
        }
        // With nothing checked, the refusal is UiText(11088) and no file is written.
        CheckOnly({});
        TipAnswers answers({true});
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
        QCOMPARE(answers.Messages(), QStringList{UiText(11088)});
        QVERIFY(OutputFiles().isEmpty());
    }

    void aCopyNamesTheRangeStartKeepsTheNoteAndAsksBeforeReplacing() {
        CheckOnly({0});
        // One row from 08:15:05 to 08:15:09 with a note. The output's name starts with the channel
        // number and the range start, and the note is written beside it under the same name plus
        // ".txt".
        SetRange(5, 9);
        const QString note = QStringLiteral("Kreuzung Nord, 08:15");
        dialog_->findChild<QTextEdit*>()->setPlainText(note);
        {
            TipAnswers answers({true});
            QVERIFY(ConvertToEnd(answers));
            QCOMPARE(answers.Messages(), QStringList{UiText(11082)});
        }
        const QString name = QStringLiteral("1_20260314-081505_1025h.avi");
        QCOMPARE(OutputFiles(), (QStringList{name, name + QStringLiteral(".txt")}));
        QCOMPARE(dialog_->OutputPath(), output_ + name);
        QCOMPARE(Control<QLineEdit>("target file")->text(), output_ + name);
        QCOMPARE(Control<QProgressBar>("progress")->value(), 100);
        QVERIFY(Idle());
        QFile text(output_ + name + QStringLiteral(".txt"));
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(text.readAll()), note);
        // The copy reads back as h264, while the re-encoded outputs below read back as mpeg4.
        ReadBack(output_ + name, QStringLiteral("h264"), 0);

        // The same output again: No keeps the file, Yes converts over it.
        const QDateTime before = QFileInfo(output_ + name).lastModified();
        {
            TipAnswers answers({false});
            QTest::mouseClick(StartButton(), Qt::LeftButton);
            QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
            QCOMPARE(answers.Messages(), QStringList{UiText(20901)});
            QVERIFY(Idle());
            QCOMPARE(QFileInfo(output_ + name).lastModified(), before);
        }
        {
            // The first answer is Yes to the replace question UiText(20901), the second OK to the
            // finishing message UiText(11082).
            TipAnswers answers({true, true});
            QVERIFY(ConvertToEnd(answers));
            QCOMPARE(answers.Messages(), (QStringList{UiText(20901), UiText(11082)}));
        }
        ReadBack(output_ + name, QStringLiteral("h264"), 0);
    }

    // Rows 0 and 1 force the re-encode. Three runs with the same range give the bare name, then _1
    // and _2, each with a single answer, so no replace question is asked.
    void reencodedOutputsNeverReplaceAFileAndAnEmptyNoteWritesNone() {
        CheckOnly({0, 1});
        SetRange(0, 2);
        const QString stem = output_ + QStringLiteral("1_20260314-081500_1025h");
        for (const QString& suffix : {QString(), QStringLiteral("_1"), QStringLiteral("_2")}) {
            TipAnswers answers({true});
            QVERIFY(ConvertToEnd(answers));
            QCOMPARE(dialog_->OutputPath(), stem + suffix + QStringLiteral(".avi"));
        }
        QCOMPARE(OutputFiles(), (QStringList{QStringLiteral("1_20260314-081500_1025h.avi"),
                                             QStringLiteral("1_20260314-081500_1025h_1.avi"),
                                             QStringLiteral("1_20260314-081500_1025h_2.avi")}));
        // Two channels side by side, re-encoded, at the picture size the open reported.
        QVERIFY(ReportedWidth() > 0);
        // Two channels side by side make a picture twice the reported width, read back as mpeg4.
        ReadBack(stem + QStringLiteral("_2.avi"), QStringLiteral("mpeg4"), 2 * ReportedWidth());
    }

    void aStoppedConversionLeavesAFileThatPlays() {
        // All four rows stay checked from init, over twelve seconds.
        SetRange(0, 12);
        dialog_->findChild<QTextEdit*>()->setPlainText(
            QStringLiteral("Delivery van 7, north gate, all four cameras."));
        QSignalSpy ended(dialog_, &tv::CDlgConvert::conversionEnded);
        // Answers the finishing message, should the conversion end before the stop.
        TipAnswers answers({true});
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        // Straight after the click the dialog is converting. Start reads UiText(11060), and the
        // range and re-encode controls are locked.
        QVERIFY(dialog_->Converting());
        QCOMPARE(StartButton()->text(), UiText(11060));
        QVERIFY(!Control<QDateTimeEdit>("from time")->isEnabled());
        QVERIFY(!Reencode()->isEnabled());
        auto* bar = Control<QProgressBar>("progress");
        QVERIFY(
            PlayerFixture::WaitFor([&] { return bar->value() >= 10 || !ended.isEmpty(); }, 120000));
        // The photograph is taken only while the conversion still runs. grabWindow(0) captures the
        // whole primary screen.
        const QString folder = qEnvironmentVariable("TARNVIEW_SCREENSHOT_DIR");
        if (!folder.isEmpty() && ended.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                folder + QStringLiteral("/player-conversion.png")));
        }
        // The stop click is skipped when the conversion already ended, which is why a finishing
        // answer is queued.
        if (ended.isEmpty()) {
            QTest::mouseClick(StartButton(), Qt::LeftButton);
        }
        QVERIFY(PlayerFixture::WaitFor([&] { return !ended.isEmpty(); }));
        // The stopped file still plays as mpeg4 at twice the reported width, the 2 x 2 picture of
        // four channels.
        QVERIFY(Idle());
        // Four channels in a 2 x 2 picture.
        ReadBack(output_ + QStringLiteral("1_20260314-081500_1025h.avi"), QStringLiteral("mpeg4"),
                 2 * ReportedWidth());
    }

    void aStartThatCannotWriteSaysWhyAndReturnsToIdle() {
        // The output folder is a plain file: nothing can be created below it.
        const QString blocked = PlayerFixture::Root() + QStringLiteral("/not-a-folder");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        tv::CSetting& setting = app_->Setting();
        setting.SaveOutputFolder(blocked);
        CheckOnly({0});
        SetRange(0, 3);
        TipAnswers answers({true});
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
        // The setting is restored before any check, because a failing check returns at once and
        // later tests would otherwise write into the blocked path.
        setting.SaveOutputFolder(output_);
        QCOMPARE(answers.Messages().size(), 1);
        // The single message must contain the system text for ENOTDIR, the error for creating a
        // path below a plain file.
        QVERIFY2(answers.Messages().front().contains(QString::fromUtf8(std::strerror(ENOTDIR))),
                 qPrintable(answers.Messages().front()));
        QVERIFY(Idle());
        // The blocked path never reaches the target field.
        QCOMPARE(Control<QLineEdit>("target file")->text().contains(blocked), false);
    }

    void aCopyOverItsOwnSourceIsRefused() {
        // The output folder is the recordings' own day folder: the copy would be the source.
        tv::CSetting& setting = app_->Setting();
        setting.SaveOutputFolder(QFileInfo(PlayerFixture::FirstPeriod()[0]).absolutePath());
        CheckOnly({0});
        SetRange(0, 3);
        // The source's modification time is compared to show the recording was not written.
        const QDateTime before = QFileInfo(PlayerFixture::FirstPeriod()[0]).lastModified();
        TipAnswers answers({true});
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
        setting.SaveOutputFolder(output_);
        QCOMPARE(answers.Messages(), QStringList{UiText(20900)});
        QVERIFY(Idle());
        QCOMPARE(QFileInfo(PlayerFixture::FirstPeriod()[0]).lastModified(), before);
    }

    void aWriteThatFailsMidwayStopsAndSaysWhy() {
        CheckOnly({0});
        SetRange(0, 12);
        dialog_->findChild<QTextEdit*>()->setPlainText(QStringLiteral("no room"));
        QSignalSpy ended(dialog_, &tv::CDlgConvert::conversionEnded);
        TipAnswers answers({true});
        {
            // Files of this process stop growing at 64 KiB: the disk is as good as full.
            tv::test::FileSizeLimit limit(64 * 1024);
            // The limit holds only inside this block, which lasts until the conversion has ended.
            QVERIFY(limit.Set());
            QTest::mouseClick(StartButton(), Qt::LeftButton);
            QVERIFY(PlayerFixture::WaitFor([&] { return !ended.isEmpty(); }, 120000));
        }
        QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
        QCOMPARE(ended.first().first().toBool(), false);
        // The message must contain the system text for EFBIG, the error a write past a file size
        // limit gives.
        QVERIFY2(answers.Messages().front().contains(QString::fromUtf8(std::strerror(EFBIG))),
                 qPrintable(answers.Messages().front()));
        QVERIFY(Idle());
        // Neither the output nor its note is left behind.
        QCOMPARE(OutputFiles(), QStringList());
    }

    void closingWhileConvertingAsksFirst() {
        CheckOnly({0, 1, 2, 3});
        SetRange(0, 12);
        // Closing during a conversion asks UiText(11084). No keeps the dialog visible, and Yes
        // hides it, stops the conversion and leaves no modal widget.
        QTest::mouseClick(StartButton(), Qt::LeftButton);
        QVERIFY(dialog_->Converting());
        {
            TipAnswers answers({false});
            dialog_->close();
            QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
            QCOMPARE(answers.Messages(), QStringList{UiText(11084)});
            QVERIFY(dialog_->isVisible());
        }
        {
            TipAnswers answers({true});
            dialog_->close();
            QVERIFY(PlayerFixture::WaitFor([&] { return answers.Done(); }));
        }
        QVERIFY(!dialog_->isVisible());
        QVERIFY(!dialog_->Converting());
        // The dialog is hidden now, so the next test's init reopens it through the menu.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void theOpenButtonsShowFoldersNeverRunAFile() {
        UrlCatcher catcher;
        // While registered, every file URL the dialog opens lands in catcher.urls. The handler is
        // removed before the checks.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // With the target field empty, the target folder button opens nothing.
        Control<QLineEdit>("target file")->clear();
        QTest::mouseClick(Control<QPushButton>("open target folder"), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), 0);
        QTest::mouseClick(Control<QPushButton>("open output folder"), Qt::LeftButton);
        Control<QLineEdit>("target file")->setText(output_ + QStringLiteral("a.avi"));
        QTest::mouseClick(Control<QPushButton>("open target folder"), Qt::LeftButton);
        emit Files()->cellDoubleClicked(1, 2);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        const QString day = QFileInfo(PlayerFixture::FirstPeriod()[1]).absolutePath();
        // The URLs come in this order: the output folder, the folder of the target a.avi as an
        // absolute path, and the day folder of row 1's file from the double click on its path
        // cell. The file itself is never opened.
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(output_),
                                            QUrl::fromLocalFile(QDir(output_).absolutePath()),
                                            QUrl::fromLocalFile(day)}));
    }

    // Opens the first period for playback with channels 0 to 3. Backup of the playing recording
    // then checks every row again, although only row 1 was ticked, and lists the playing files in
    // order.
    void backupOfThePlayingRecordingTakesItsFiles() {
        QList<tv::PeriodFile> files;
        int channel = 0;
        for (const QString& path : PlayerFixture::FirstPeriod()) {
            files.push_back(tv::PeriodFile{path, channel++, 0});
        }
        main_->openPeriod(files, false);
        QVERIFY(PlayerFixture::WaitFor([this] { return main_->Preview()->OpenChannels() == 4; }));
        CheckOnly({1});
        main_->backupPlaying();
        QVERIFY(dialog_->isVisible());
        QCOMPARE(Files()->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(Files()->item(row, 0)->checkState(), Qt::Checked);
            QCOMPARE(Files()->item(row, 2)->text(), PlayerFixture::FirstPeriod()[row]);
        }
        QVERIFY(Control<QLineEdit>("file time")
                    ->text()
                    .startsWith(QStringLiteral("2026-03-14 08:15:00 - 08:15:1")));
        // The third camera alone, from its own file's times.
        CheckOnly({2});
        // Row 2 alone from second 3 to 6 gives a single file named after channel 3 and 08:15:03,
        // copied as h264.
        SetRange(3, 6);
        TipAnswers answers({true});
        QVERIFY(ConvertToEnd(answers));
        QCOMPARE(OutputFiles(), QStringList{QStringLiteral("3_20260314-081503_1025h.avi")});
        ReadBack(dialog_->OutputPath(), QStringLiteral("h264"), 0);
        // Closes the playback that this test opened.
        main_->closePlayback();
    }
};

TARNVIEW_PLAYER_TEST_MAIN(ConvertDialogTest)
#include "ConvertDialogTest.moc"
