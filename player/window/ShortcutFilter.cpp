/*
 * Turns key presses in the main window into control bar shortcuts. The constructor fills the table
 * with the control bar keys. eventFilter handles only ShortcutOverride and KeyPress events sent to
 * widgets whose top-level window is the main window, and it lets text-entry widgets keep their
 * keys. On a table match, the override event is claimed, and the later KeyPress is sent to the bar
 * as the matched value.
 */
#include "ShortcutFilter.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "CDlgPreviewCtrl.h"

namespace tv {

ShortcutFilter::ShortcutFilter(QWidget* mainWindow, CDlgPreviewCtrl* bar)
    : QObject(mainWindow), main_(mainWindow), bar_(bar) {
    // The main window is the QObject parent, so the filter is deleted along with it.
    table_.AddControlBarKeys();
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Widgets in other top-level windows, such as dialogs, get their keys unchanged.
    if (widget == nullptr || widget->window() != main_) {
        return QObject::eventFilter(watched, event);
    }
    // Line edits, spin boxes and text edits need plain keys for typing, so no shortcut is taken
    // from them.
    if (qobject_cast<QLineEdit*>(widget) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
        qobject_cast<QTextEdit*>(widget) != nullptr ||
        qobject_cast<QPlainTextEdit*>(widget) != nullptr) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<int> match = table_.Match(key->key(), key->modifiers());
    if (!match) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no menu or widget shortcut takes it first.
        event->accept();
        return true;
    }
    // Returning true consumes the press, so the focused widget does not also act on it.
    bar_->onShortcut(*match);
    return true;
}

}  // namespace tv
