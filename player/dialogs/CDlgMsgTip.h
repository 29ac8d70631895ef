#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

namespace tv {

// The player's own message box: the tip image, the message word-wrapped and centred, and
// one, two or three buttons by kind.
class CDlgMsgTip : public QDialog {
    Q_OBJECT
  public:
    // Results, as the callers compare them.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;
    // Kinds: OK alone; OK and Cancel; OK, Cancel and a third button (other values: OK alone).
    static constexpr int kKindOk = 0;
    static constexpr int kKindOkCancel = 1;
    static constexpr int kKindThree = 3;

    CDlgMsgTip(const QString& message, int kind, const QString& themeFolder, QWidget* parent);

    // Shows the dialog modally and returns one of the results above.
    static int Ask(QWidget* parent, const QString& message, int kind = kKindOkCancel);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int kind_;
};

}  // namespace tv
