/*
 * Builds the notes window beside the snapshot page: the selected capture's picture above a
 * plain-text note, with Print and Save As buttons. The buttons only emit signals for the page to
 * handle. Escape and the window's close also become a signal instead of closing, so the page ends
 * both windows together. After Lock, any move of the window is undone back to the locked position.
 */
#include "CDlgPrintNotes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "CWndImg.h"
#include "player/app/UiText.h"

namespace tv {

namespace {

constexpr int kTextTitle = 20502;
constexpr int kTextPrint = 20503;
constexpr int kTextSaveAs = 20509;
constexpr int kMargin = 10;
constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 110;

}  // namespace

CDlgPrintNotes::CDlgPrintNotes(QWidget* page)
    : QDialog(page),
      picture_(new CWndImg(0, this)),
      note_(new QTextEdit(this)),
      print_(new QPushButton(this)),
      saveAs_(new QPushButton(this)) {
    setAccessibleName(QStringLiteral("notes"));
    // Rich text is refused, so pasted formatting never reaches the note, and NoteLines works on
    // plain text.
    note_->setAcceptRichText(false);
    note_->setAccessibleName(QStringLiteral("note"));
    // With autoDefault off, and Enter swallowed in keyPressEvent, no key press triggers Print or
    // Save As.
    print_->setAutoDefault(false);
    saveAs_->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, &CDlgPrintNotes::printRequested);
    connect(saveAs_, &QPushButton::clicked, this, &CDlgPrintNotes::saveRequested);
    Relabel();
    resize(480, 640);
}

void CDlgPrintNotes::Relabel() {
    setWindowTitle(UiText(kTextTitle));
    print_->setText(UiText(kTextPrint));
    print_->setAccessibleName(print_->text());
    saveAs_->setText(UiText(kTextSaveAs));
    saveAs_->setAccessibleName(saveAs_->text());
}

QString CDlgPrintNotes::Note() const {
    return note_->toPlainText();
}

void CDlgPrintNotes::SetNote(const QString& note) {
    note_->setPlainText(note);
}

QStringList CDlgPrintNotes::NoteLines() const {
    return SplitLines(Note());
}

QStringList CDlgPrintNotes::SplitLines(const QString& note) {
    QStringList lines;
    // An empty note gives no lines rather than one empty line.
    if (note.isEmpty()) {
        return lines;
    }
    for (const QString& line : note.split(QLatin1Char('\n'))) {
        // Each line is cut to kMaxLineLength first, then a trailing '\r' is dropped. For example,
        // "ab\r\ncd" gives "ab" and "cd".
        QString kept = line.left(kMaxLineLength);
        if (kept.endsWith(QLatin1Char('\r'))) {
            kept.chop(1);
        }
        lines.push_back(kept);
    }
    return lines;
}

void CDlgPrintNotes::Lock() {
    locked_ = true;
    // Records the current position, so Lock must be called after the dialog has been placed.
    lockedAt_ = pos();
}

void CDlgPrintNotes::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            emit pageCloseRequested();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter belongs to the note; it never ends the dialog.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CDlgPrintNotes::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The correction is deferred to the next event-loop pass, and the check is repeated there
    // because the lock or the position may change before it runs.
    if (locked_ && pos() != lockedAt_) {
        // Put it back once the window system has finished the move.
        QTimer::singleShot(0, this, [this] {
            if (locked_ && pos() != lockedAt_) {
                move(lockedAt_);
            }
        });
    }
}

void CDlgPrintNotes::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Relayout();
}

void CDlgPrintNotes::closeEvent(QCloseEvent* event) {
    // The close is refused so the dialog stays open; the page decides through pageCloseRequested.
    event->ignore();
    emit pageCloseRequested();
}

void CDlgPrintNotes::Relayout() {
    const int w = std::max(0, width() - 2 * kMargin);
    // The picture keeps the 352:288 shape of a capture.
    const int pictureHeight = std::min(w * 288 / 352, std::max(0, height() / 2));
    picture_->setGeometry(kMargin, kMargin, w, pictureHeight);
    const int buttonsTop = height() - kMargin - kButtonHeight;
    const int noteTop = picture_->geometry().bottom() + 1 + kMargin;
    // The note fills the gap between the picture and the button row, clamped at zero.
    note_->setGeometry(kMargin, noteTop, w, std::max(0, buttonsTop - kMargin - noteTop));
    saveAs_->setGeometry(width() - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    // Print sits one margin to the left of Save As, which is anchored to the right edge.
    print_->setGeometry(saveAs_->x() - kMargin - kButtonWidth, buttonsTop, kButtonWidth,
                        kButtonHeight);
}

}  // namespace tv
