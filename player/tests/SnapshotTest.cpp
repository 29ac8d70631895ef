// The snapshot page and its notes dialog: the grid of captures, the map on the vehicle, choosing,
// saving and printing a capture, and the private folder that goes with the page. With
// TARNVIEW_SCREENSHOT_DIR set, the page with four captures and the map is photographed there.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtEndian>

#include "DialogScript.h"
#include "PlayerFixture.h"
#include "PlayerTestMain.h"
#include "player/app/CLanguage.h"
#include "player/app/CSetting.h"
#include "player/playback/CAVPlayer.h"
#include "player/snapshot/CDlgGetPicture.h"
#include "player/snapshot/CDlgPrintNotes.h"
#include "player/snapshot/CWndImg.h"
#include "player/snapshot/SnapshotGrid.h"
#include "player/snapshot/SnapshotSave.h"
#include "player/window/CDlgPanePreview.h"
#include "player/window/CDlgPaneView.h"
#include "player/window/CPlayerDlg.h"

using tv::test::DialogScript;
using tv::test::PlayerFixture;

namespace {

// Solid colours of the made-up captures, one per channel.
const QList<QColor> kColours = {Qt::red,  Qt::green,   Qt::blue,      Qt::yellow,  Qt::magenta,
                                Qt::cyan, Qt::darkRed, Qt::darkGreen, Qt::darkBlue};

// Colour distance, loose enough for JPEG-free but resampled pictures.
bool Near(QColor a, QColor b) {
    // The three channel differences are summed. For example, pure red against (230, 20, 10) gives
    // 25 + 20 + 10 = 55, which is under 90 and counts as near.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           90;
}

// An unreadable file gives an empty array, so two missing files compare equal.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end; its standard output.
QByteArray Run(const QString& program, const QStringList& arguments, bool* ok) {
    // ok is false if the program does not finish within 60 seconds, crashes or exits non-zero.
    // Whatever it printed is returned in every case.
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return process.readAllStandardOutput();
}

}  // namespace

// One program instance serves all tests. main_ points into the app and is not owned here.
class SnapshotTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<tv::CPlayerApp> app_;
    tv::CPlayerDlg* main_ = nullptr;

    // A snapshot folder with n captures of solid colours, as the preview pane makes them.
    static tv::SnapshotFolder MadeCaptures(int n, QStringList& captures) {
        // NewName gives a base path with no extension, and each capture is saved there as both a
        // 352 x 288 BMP and a quality-95 JPEG. The colour index wraps at nine, so capture i has
        // colour kColours.at(i) for i below nine.
        tv::SnapshotFolder folder;
        for (int i = 0; i < n; ++i) {
            const QString base = folder.NewName(QStringLiteral("player"));
            QImage image(352, 288, QImage::Format_RGB888);
            image.fill(kColours.at(i % kColours.size()));
            image.save(base + QStringLiteral(".bmp"), "BMP");
            image.save(base + QStringLiteral(".jpg"), "JPG", 95);
            captures.push_back(base);
        }
        return folder;
    }
    // The page over n made-up captures; the BMP of capture `missing` is taken away first.
    std::unique_ptr<tv::CDlgGetPicture> Page(int n, int missing = -1) {
        // The folder is moved into the page. The missing-picture test shows the folder is gone
        // once the page closes.
        QStringList captures;
        tv::SnapshotFolder folder = MadeCaptures(n, captures);
        if (missing >= 0) {
            QFile::remove(captures.at(missing) + QStringLiteral(".bmp"));
        }
        tv::SnapshotScene scene;
        // With speed unit 1, the speed value 12345 is expected to read "123.4 km/h" on the page
        // and in the printed PDF.
        scene.gps.valid = 1;
        scene.gps.speedUnit = 1;
        scene.gps.speed = 12345;
        scene.gps.course = 90;
        scene.gps.longitude = 113.9342805;
        scene.gps.latitude = 22.5533388;
        // The terminal block is 100 zero bytes with one text at offset 0 and another at offset 20.
        // The text at offset 20 is what DriverLine ends with.
        scene.terminal = QByteArray(100, '\0');
        scene.terminal.replace(0, 5, "TRUCK");
        scene.terminal.replace(20, 9, "J. Driver");
        scene.playSeconds = 1773476100;
        return std::make_unique<tv::CDlgGetPicture>(std::move(folder), captures, scene,
                                                    app_->Setting(), main_);
    }
    // isVisibleTo(&page) reports boxes the page would show even before the page itself is on
    // screen. Box geometries are relative to the page and come in box index order.
    static QVector<QRect> Shown(const tv::CDlgGetPicture& page) {
        QVector<QRect> shown;
        for (int i = 0; i < tv::CDlgGetPicture::kBoxes; ++i) {
            if (page.Box(i)->isVisibleTo(&page)) {
                shown.push_back(page.Box(i)->geometry());
            }
        }
        return shown;
    }

  private slots:
    void initTestCase() {
        QVERIFY(PlayerFixture::UseTestOutputFolder());
        // Start gives the program instance shared by every test below.
        app_ = PlayerFixture::Start();
        main_ = app_->MainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    void cleanupTestCase() {
        app_->Finish();
        app_.reset();
    }

    void gridShapesAndCells() {
        using Shape = tv::SnapshotGrid::Shape;
        // Each entry pairs a capture count with its {rows, columns}. Three and four captures share
        // a 2 x 2 grid, five and six a 2 x 3, and from seven up to twelve the grid stays 3 x 3.
        const QList<std::pair<int, Shape>> table = {
            {0, {0, 0}}, {1, {1, 1}}, {2, {1, 2}}, {3, {2, 2}}, {4, {2, 2}},
            {5, {2, 3}}, {6, {2, 3}}, {7, {3, 3}}, {9, {3, 3}}, {12, {3, 3}}};
        for (const auto& [n, shape] : table) {
            QCOMPARE(tv::SnapshotGrid::ShapeFor(n), shape);
        }
        // Cells touch the grid's edges, keep 2-pixel gaps and never overlap.
        const QRect area(10, 50, 601, 203);
        const QVector<QRect> cells = tv::SnapshotGrid::Cells(area, {2, 3});
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells.first().topLeft(), area.topLeft());
        QCOMPARE(cells.last().bottomRight(), area.bottomRight());
        // A neighbour's first column is the previous cell's last column plus one, plus four more.
        // So four empty pixel columns, and likewise four empty rows, lie between cells.
        QCOMPARE(cells.at(1).left(), cells.at(0).right() + 1 + 4);
        QCOMPARE(cells.at(3).top(), cells.at(0).bottom() + 1 + 4);
        for (int i = 0; i < cells.size(); ++i) {
            QVERIFY(area.contains(cells.at(i)));
            for (int j = i + 1; j < cells.size(); ++j) {
                QVERIFY(!cells.at(i).intersects(cells.at(j)));
            }
        }
        // An area two pixels wide cannot hold three columns with gaps, so no cells are returned at
        // all.
        QVERIFY(tv::SnapshotGrid::Cells(QRect(0, 0, 2, 100), {1, 3}).isEmpty());
        // 620 split over two columns is 310, and 310 * 120 / 352 is 105 after integer division.
        // Two rows make 210.
        QCOMPARE(tv::SnapshotGrid::ScreenHeight(620, 4), 2 * (310 * 120 / 352));
        // 4800 over three columns is 1600, and 1600 * 240 / 352 is 1090 after integer division.
        QCOMPARE(tv::SnapshotGrid::PrintRowHeight(4800, 3), 1600 * 240 / 352);
    }

    void threeCapturesLeaveOneCellEmptyFiveFillTwoByThree() {
        for (const auto& [n, rows, cols] :
             {std::tuple{3, 2, 2}, std::tuple{4, 2, 2}, std::tuple{5, 2, 3}, std::tuple{1, 1, 1}}) {
            auto page = Page(n);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
            const QVector<QRect> shown = Shown(*page);
            QCOMPARE(shown.size(), n);
            // Columns: distinct left edges; rows: distinct top edges.
            QSet<int> lefts;
            QSet<int> tops;
            for (const QRect& box : shown) {
                lefts.insert(box.left());
                tops.insert(box.top());
            }
            QCOMPARE(static_cast<int>(tops.size()), rows);
            QCOMPARE(static_cast<int>(lefts.size()), cols);
            // The empty cell of three is the second row's right one: nothing shows there.
            if (n == 3) {
                // The third box sits under the first, so the second row holds one box and its
                // right cell stays empty.
                QCOMPARE(shown.at(2).left(), shown.at(0).left());
                QVERIFY(shown.at(2).top() > shown.at(0).bottom());
            }
            // Every box shows its own capture's colour.
            for (int i = 0; i < n; ++i) {
                // Sampling each box at its centre shows that box i draws capture i.
                const QImage box = page->Box(i)->grab().toImage();
                QVERIFY(Near(box.pixelColor(box.rect().center()), kColours.at(i)));
            }
            // The map lies below the grid, across its width.
            QVERIFY(page->MapHost()->y() > shown.last().bottom());
            // The map spans the page width less 20 pixels.
            QCOMPARE(page->MapHost()->width(), page->width() - 20);
            page->reject();
        }
    }

    void pageSitsBesideTheLockedNotes() {
        auto page = Page(4);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        tv::CDlgPrintNotes* notes = page->Notes();
        QVERIFY(notes->isVisible());
        QVERIFY(notes->Locked());
        // The notes dialog has the same top and height as the page. Its frame starts right after
        // the page's frame, and each window takes at most half the screen width.
        QCOMPARE(notes->geometry().top(), page->geometry().top());
        QCOMPARE(notes->height(), page->height());
        QCOMPARE(notes->frameGeometry().left(), page->frameGeometry().right() + 1);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(page->width() <= screen.width() / 2 && notes->width() <= screen.width() / 2);
        // It cannot be dragged away.
        const QPoint at = notes->pos();
        // QTRY_COMPARE waits for the locked dialog to move back to its old position.
        notes->move(at + QPoint(-200, 40));
        QTRY_COMPARE(notes->pos(), at);
        // Capture 0 shows large at first; a press on another box chooses that one.
        QCOMPARE(notes->Picture()->Path(), page->Captures().at(0) + QStringLiteral(".bmp"));
        QTest::mouseClick(page->Box(2), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(page->Selected(), 2);
        QCOMPARE(notes->Picture()->Path(), page->Captures().at(2) + QStringLiteral(".bmp"));
        // Index 7 is outside the four captures, so the selection stays on box 2.
        page->selectCapture(7);
        QCOMPARE(page->Selected(), 2);
        // The page's texts: driver and speed from the snapshot's moment.
        QVERIFY(page->DriverLine().endsWith(QStringLiteral("J. Driver")));
        QVERIFY(page->SpeedLine().endsWith(QStringLiteral("123.4 km/h")));
        // Enter belongs to the note and closes nothing; Escape closes the page.
        auto* note = PlayerFixture::Find<QTextEdit>(notes, QStringLiteral("note"));
        QVERIFY(note != nullptr);
        // Return goes to the notes dialog and leaves the page open, while Escape sent to the notes
        // dialog rejects the page.
        QTest::keyClick(notes, Qt::Key_Return);
        QVERIFY(page->isVisible());
        QTest::keyClick(notes, Qt::Key_Escape);
        QTRY_VERIFY(!page->isVisible());
        QCOMPARE(page->result(), static_cast<int>(QDialog::Rejected));
    }

    void missingPictureStaysBlackAndCancelledDialogsDoNothing() {
        // Two captures, with the BMP of the second removed before the page opens.
        auto page = Page(2, 1);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(page->Box(1)->isVisible());
        const QImage box = page->Box(1)->grab().toImage();
        QCOMPARE(box.pixelColor(box.rect().center()), QColor(Qt::black));
        // Choosing it keeps the picture shown large.
        QTest::mouseClick(page->Box(1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(page->Selected(), 1);
        QCOMPARE(page->Notes()->Picture()->Path(), page->Captures().at(0) + QStringLiteral(".bmp"));
        // Its BMP cannot be saved; its JPEG can.
        QTemporaryDir out;
        // A missing BMP cannot be copied, but its JPEG can. That leaves exactly one file in out.
        QVERIFY(!page->SaveSelectedAs(out.filePath(QStringLiteral("x.bmp"))));
        QVERIFY(page->SaveSelectedAs(out.filePath(QStringLiteral("x.jpg"))));
        // Cancelled print and save dialogs: nothing written, the page stays.
        const QString folder = page->Folder();
        for (int number : {20503, 20509}) {
            // The reject is queued so it reaches the dialog once its modal loop is running. An
            // immediate call would come before the dialog's exec starts.
            DialogScript script({[](QWidget* dialog) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            }});
            auto* button = PlayerFixture::Find<QPushButton>(
                page->Notes(), tv::CLanguage::Instance().GetText(number));
            QVERIFY(button != nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(script.Remaining(), size_t{0});
            QVERIFY(page->isVisible());
        }
        // Both cancelled dialogs left out holding only the JPEG saved above.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
        // The page's folder exists while the page is open and is removed when the page is
        // rejected.
        QVERIFY(QFileInfo::exists(folder));
        page->reject();
        QVERIFY(!QFileInfo::exists(folder));
    }

    void noteLinesAreCut() {
        // An empty text gives no lines. Both "\r\n" and "\n" end a line, and an empty line stays
        // as an empty string.
        QVERIFY(tv::CDlgPrintNotes::SplitLines(QString()).isEmpty());
        QCOMPARE(tv::CDlgPrintNotes::SplitLines(QStringLiteral("one\r\ntwo\n\nfour")),
                 QStringList({QStringLiteral("one"), QStringLiteral("two"), QString(),
                              QStringLiteral("four")}));
        // A 300-character line is cut to kMaxLineLength, not wrapped, so one line comes back.
        const QStringList lines = tv::CDlgPrintNotes::SplitLines(QString(300, QLatin1Char('x')));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().size(), tv::CDlgPrintNotes::kMaxLineLength);
    }

    void saveAsCopiesByExtension() {
        auto page = Page(3);
        page->selectCapture(1);
        const QString base = page->Captures().at(1);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // The extension is matched without regard to case: ".BMP" copies the BMP bytes and ".jpg"
        // copies the JPEG bytes unchanged.
        QVERIFY(page->SaveSelectedAs(out.filePath(QStringLiteral("one.BMP"))));
        QCOMPARE(Bytes(out.filePath(QStringLiteral("one.BMP"))),
                 Bytes(base + QStringLiteral(".bmp")));
        QVERIFY(page->SaveSelectedAs(out.filePath(QStringLiteral("two.jpg"))));
        QCOMPARE(Bytes(out.filePath(QStringLiteral("two.jpg"))),
                 Bytes(base + QStringLiteral(".jpg")));
        // Any other extension is refused, and no file is created.
        QVERIFY(!page->SaveSelectedAs(out.filePath(QStringLiteral("three.png"))));
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("three.png"))));
        // Over an existing file (the dialog asked): replaced by the capture.
        QFile old(out.filePath(QStringLiteral("four.bmp")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(page->SaveSelectedAs(out.filePath(QStringLiteral("four.bmp"))));
        QCOMPARE(Bytes(out.filePath(QStringLiteral("four.bmp"))),
                 Bytes(base + QStringLiteral(".bmp")));
        // one.BMP, two.jpg and four.bmp are all that was written.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
        // The suggested name is the capture time with dashes between its fields, then an
        // underscore and the index plus one, so index 1 gives "_2".
        QCOMPARE(tv::SnapshotSave::SuggestedName(QDateTime(QDate(2026, 3, 14), QTime(8, 5, 9)), 1),
                 QStringLiteral("2026-03-14 08-05-09_2"));

        // Through the notes dialog's Save As and its file dialog.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QString chosen = out.filePath(QStringLiteral("chosen.bmp"));
        // The step acts only on a QFileDialog. It picks the folder, the BMP filter and the name
        // typed into the dialog's "fileNameEdit" field, then queues accept so the modal loop is
        // running when it arrives.
        DialogScript script({[&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (files != nullptr) {
                files->setDirectory(out.path());
                files->selectNameFilter(QStringLiteral("BMP File(*.bmp)"));
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(QStringLiteral("chosen.bmp"));
                }
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        }});
        auto* saveAs = PlayerFixture::Find<QPushButton>(page->Notes(),
                                                        tv::CLanguage::Instance().GetText(20509));
        QVERIFY(saveAs != nullptr);
        QTest::mouseClick(saveAs, Qt::LeftButton);
        QCOMPARE(script.Remaining(), size_t{0});
        QCOMPARE(Bytes(chosen), Bytes(base + QStringLiteral(".bmp")));
        page->reject();
    }

    void printsTwoPagesToPdf() {
        auto page = Page(4);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The map needs the vehicle drawn before printing, or the map below the grid could be
        // blank. Up to 20 seconds are allowed for this.
        QVERIFY(PlayerFixture::WaitFor([&] { return page->VehicleShown(); }, 20000));
        page->selectCapture(2);
        page->Notes()->SetNote(QStringLiteral("Brake test at the north gate\nsecond line"));
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString pdf = out.filePath(QStringLiteral("notes.pdf"));
        // A600-dpi A4 PDF is written, which the poppler tools below then read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(page->PrintTo(printer));

        // The map capture: a 24-bit BMP with 54-byte headers and a width of a multiple of 4.
        const QByteArray bmp = Bytes(page->LastMapCapture());
        QVERIFY(bmp.size() > 54);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        const auto u32 = [&](int at) {
            return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bmp.constData()) + at);
        };
        // Pixel data starting at offset 54 means a 14-byte file header followed by a 40-byte info
        // header, and the info header size at offset 14 confirms the 40.
        QCOMPARE(u32(10), 54u);
        QCOMPARE(u32(14), 40u);
        QCOMPARE(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bmp.constData()) + 28),
                 quint16{24});
        // Each 24-bit row takes three bytes per pixel and is padded to four bytes. A width that is
        // a multiple of 4 makes width * 3 a multiple of 4, so no row needs padding.
        QCOMPARE(u32(18) % 4, 0u);
        QVERIFY(static_cast<qint32>(u32(22)) > 0);  // bottom-up rows
        // A compression field of 0 at offset 30 means the pixels are stored uncompressed.
        QCOMPARE(u32(30), 0u);
        // A second print replaces the map capture.
        const QString first = page->LastMapCapture();
        // Capturing again deletes the previous map capture file.
        QVERIFY(page->CaptureMap());
        QVERIFY(!QFileInfo::exists(first));

        bool ok = false;
        const QByteArray info = Run(QStringLiteral("pdfinfo"), {pdf}, &ok);
        QVERIFY(ok);
        QVERIFY2(info.simplified().contains("Pages: 2"), info.constData());
        // At 40 dpi pdftoppm writes one PNG per page under the given prefix, named page-1.png and
        // page-2.png for this two-page file.
        Run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
             out.filePath(QStringLiteral("page"))},
            &ok);
        QVERIFY(ok);
        const QImage one(out.filePath(QStringLiteral("page-1.png")));
        const QImage two(out.filePath(QStringLiteral("page-2.png")));
        QVERIFY(!one.isNull() && !two.isNull());
        // Page 1: the four captures in a 2 x 2 grid, and the map below them.
        const auto found = [](const QImage& image, QColor colour, QRect in) {
            for (int y = in.top(); y <= in.bottom(); y += 2) {
                for (int x = in.left(); x <= in.right(); x += 2) {
                    if (Near(image.pixelColor(x, y), colour)) {
                        return QPoint(x, y);
                    }
                }
            }
            return QPoint(-1, -1);
        };
        QPoint at[4];
        for (int i = 0; i < 4; ++i) {
            at[i] = found(one, kColours.at(i), one.rect());
            QVERIFY2(at[i].x() >= 0, qPrintable(QStringLiteral("capture %1").arg(i)));
        }
        // Capture 1 lies right of capture 0 within 6 pixels of its height. Capture 2 lies more
        // than 10 pixels below capture 0, and capture 3 lies right of capture 2.
        QVERIFY(at[1].x() > at[0].x() && std::abs(at[1].y() - at[0].y()) < 6);
        QVERIFY(at[2].y() > at[0].y() + 10);
        QVERIFY(at[3].x() > at[2].x());
        // Below the grid the map: drawn, not blank paper.
        int lowest = 0;
        // Scanning up from the bottom, the first row holding capture 2's or capture 3's colour is
        // the grid's lowest row. The break leaves only the inner loop, and the outer condition
        // then stops once lowest is set.
        for (int y = one.height() - 1; y > 0 && lowest == 0; --y) {
            for (int x = 0; x < one.width(); ++x) {
                if (Near(one.pixelColor(x, y), kColours.at(2)) ||
                    Near(one.pixelColor(x, y), kColours.at(3))) {
                    lowest = y;
                    break;
                }
            }
        }
        int drawn = 0;
        // A band from 8 to 120 rows below the grid, across the middle half of the page, must hold
        // more than 500 non-white pixels for the map to count as drawn.
        for (int y = lowest + 8; y < std::min(one.height(), lowest + 120); ++y) {
            for (int x = one.width() / 4; x < one.width() * 3 / 4; ++x) {
                drawn += one.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            }
        }
        QVERIFY2(drawn > 500, qPrintable(QString::number(drawn)));
        // Page 2: the chosen capture across the page, then the note.
        const QPoint big = found(two, kColours.at(2), two.rect());
        QVERIFY(big.x() >= 0);
        // Capture 2's colour 40 pixels below its top at mid-page shows that capture spans the
        // page. Capture 0's colour must not appear on page 2 at all.
        QVERIFY(Near(two.pixelColor(two.width() / 2, big.y() + 40), kColours.at(2)));
        QCOMPARE(found(two, kColours.at(0), two.rect()), QPoint(-1, -1));
        // The argument "-" makes pdftotext write to standard output, so the note lines and the
        // speed text can be checked there.
        const QByteArray text = Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok);
        QVERIFY(ok);
        QVERIFY2(text.contains("Brake test at the north gate"), text.constData());
        QVERIFY(text.contains("second line"));
        QVERIFY(text.contains("123.4 km/h"));
        page->reject();
    }

    void snapshotFromThePreviewAndItsFolder() {
        tv::CDlgPanePreview* preview = main_->Preview();
        QList<tv::PeriodFile> files;
        int channel = 0;
        for (const QString& path : PlayerFixture::FirstPeriod()) {
            // Channels are numbered 0, 1, 2 and so on in the order of the period's files, and four
            // of them must open.
            files.push_back(tv::PeriodFile{path, channel++, 0});
        }
        main_->openPeriod(files, false);
        QCOMPARE(preview->OpenChannels(), 4);
        // The fourth channel starts three seconds into the period: wait for its pictures and a
        // GPS position.
        const std::optional<tv::FileInfo> last = app_->Player().GetFileInfo(3);
        QVERIFY(last.has_value());
        // startUs and the clock count microseconds, so the wait is for 0.8 seconds past the fourth
        // channel's start, with a 15-second limit.
        QVERIFY(PlayerFixture::WaitFor(
            [&] { return app_->Player().GetClock() > last->startUs + 800000; }, 15000));

        QString folder;
        int shown = 0;
        bool vehicle = false;
        bool picturesFromVideo = true;
        // The S key opens the page modally, and this step runs inside it. It ignores any dialog
        // that is not the page and records what the checks below need before the page closes.
        DialogScript script({[&](QWidget* dialog) {
            auto* page = qobject_cast<tv::CDlgGetPicture*>(dialog);
            if (page == nullptr) {
                return;
            }
            folder = page->Folder();
            shown = static_cast<int>(Shown(*page).size());
            for (int i = 0; i < shown; ++i) {
                const QImage picture(page->Captures().at(i) + QStringLiteral(".bmp"));
                // Captures taken from the video are 176 x 144 BMPs, each with a JPEG beside it.
                picturesFromVideo =
                    picturesFromVideo && picture.size() == QSize(176, 144) &&
                    QFileInfo::exists(page->Captures().at(i) + QStringLiteral(".jpg"));
            }
            vehicle = PlayerFixture::WaitFor([page] { return page->VehicleShown(); }, 20000);
            const QString shots = qEnvironmentVariable("TARNVIEW_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                page->Notes()->SetNote(QStringLiteral("08:15:03 delivery van waits at gate 3."));
                QTest::qWait(500);
                QDir().mkpath(shots);
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    shots + QStringLiteral("/player-snapshot-page.png"));
            }
            // Closing the notes dialog closes the page.
            page->Notes()->close();
        }});
        QTest::keyClick(preview->View(0), Qt::Key_S);
        QCOMPARE(script.Remaining(), size_t{0});
        QCOMPARE(shown, 4);
        QVERIFY(picturesFromVideo);
        QVERIFY(vehicle);
        QCOMPARE(preview->LastSnapshot().size(), 4);
        // Captures and map captures went with the page's folder.
        QVERIFY(!folder.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        for (const QString& base : preview->LastSnapshot()) {
            QVERIFY(base.startsWith(folder));
        }
        // Nothing was left in the output folder.
        QVERIFY(QDir(app_->Setting().OutputFolder())
                    .entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}, QDir::Files)
                    .isEmpty());
        // Playback is closed again so it does not carry over into later tests.
        main_->closePlayback();
    }

    void pictureViewerFitsTheScreen() {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("help.jpg"));
        // The picture is 2400 x 1200, a 2 : 1 ratio.
        QImage image(2400, 1200, QImage::Format_RGB888);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path));
        tv::CDlgGetPicture viewer(path, main_);
        QCOMPARE(viewer.PageMode(), tv::CDlgGetPicture::kPictureViewer);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The viewer stays under 80% of the screen in both directions but reaches at least 72%
        // (0.8 * 0.9) in one of them.
        QVERIFY(viewer.width() < screen.width() * 0.8 && viewer.height() < screen.height() * 0.8);
        QVERIFY(viewer.width() >= screen.width() * 0.8 * 0.9 ||
                viewer.height() >= screen.height() * 0.8 * 0.9);
        // With integer division, width * 10 / height equals 20 only for a ratio from 2.0 up to
        // just under 2.1.
        QCOMPARE(viewer.width() * 10 / viewer.height(), 20);
        const QImage shown = viewer.grab().toImage();
        QVERIFY(Near(shown.pixelColor(shown.rect().center()), Qt::darkCyan));
        // A corner pixel with the picture's colour shows no margin is drawn around the picture.
        QVERIFY(Near(shown.pixelColor(2, 2), Qt::darkCyan));
    }
};

TARNVIEW_PLAYER_TEST_MAIN(SnapshotTest)
#include "SnapshotTest.moc"
