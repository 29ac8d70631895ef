#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QPushButton;
class QTextEdit;

namespace tv {

class CWndImg;

// The notes dialog beside the snapshot page: the chosen capture large, the typed note, Print and
// Save As (both done by the page). Once locked it stays where the page put it. Escape or closing
// it closes the page; Enter does not close it.
class CDlgPrintNotes : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxLineLength = 259;

    explicit CDlgPrintNotes(QWidget* page);

    CWndImg* Picture() const { return picture_; }
    QString Note() const;
    void SetNote(const QString& note);
    // The note's lines as printed, each cut to kMaxLineLength characters.
    QStringList NoteLines() const;
    static QStringList SplitLines(const QString& note);
    // Keeps the dialog at its present place from now on.
    void Lock();
    bool Locked() const { return locked_; }
    void Relabel();

  signals:
    void printRequested();
    void saveRequested();
    void pageCloseRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Relayout();

    CWndImg* picture_;
    QTextEdit* note_;
    QPushButton* print_;
    QPushButton* saveAs_;
    bool locked_ = false;
    QPoint lockedAt_;
};

}  // namespace tv
