#pragma once

#include <QObject>

#include "player/models/ShortcutTable.h"

class QWidget;

namespace tv {

class CDlgPreviewCtrl;

// Applies the shortcut table to key presses anywhere in the main window (panes, channel windows,
// control bar, file lists): a key that matches with exactly its modifiers goes to the control
// bar and is consumed; text fields keep their keys.
class ShortcutFilter : public QObject {
    Q_OBJECT
  public:
    ShortcutFilter(QWidget* mainWindow, CDlgPreviewCtrl* bar);

    const ShortcutTable& Table() const { return table_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* main_;
    CDlgPreviewCtrl* bar_;
    ShortcutTable table_;
};

}  // namespace tv
