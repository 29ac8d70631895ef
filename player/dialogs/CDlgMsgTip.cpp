/*
 * Builds the player's message box and maps each button and key to a result code that Ask returns
 * from exec. The kind given at construction decides which buttons exist and whether OK and Enter
 * yield kOk or kYes. Escape reports Cancel only where a Cancel button is shown.
 */
#include "CDlgMsgTip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/app/CLanguage.h"
#include "player/app/CPathManager.h"

namespace tv {

namespace {

constexpr int kTextOk = 1001;
constexpr int kTextCancel = 1002;
constexpr int kTextThird = 1005;

// Uses the fallback word when the language file has no text for the number, and names the button
// after its label.
QPushButton* Button(QWidget* parent, int text, const QString& fallback) {
    QString label = CLanguage::Instance().GetText(text);
    if (label.isEmpty()) {
        label = fallback;
    }
    auto* button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    return button;
}

}  // namespace

CDlgMsgTip::CDlgMsgTip(const QString& message, int kind, const QString& themeFolder,
                       QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(QStringLiteral("Tip"));
    setAccessibleName(QStringLiteral("Tip"));
    auto* image = new QLabel(this);
    image->setAccessibleName(QStringLiteral("tip image"));
    // The folder is joined without a separator, so it must end in one; a missing image just leaves
    // the label empty.
    QPixmap pixmap(themeFolder + QStringLiteral("msg_tip.png"));
    if (!pixmap.isNull()) {
        image->setPixmap(pixmap);
    }
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color: #3C3C3C; background: transparent;"));
    text->setAccessibleName(QStringLiteral("message"));
    text->setMinimumWidth(260);

    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addWidget(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, kTextOk, QStringLiteral("OK"));
    ok->setDefault(true);
    // In the three-button box OK answers yes, so it returns kYes there.
    connect(ok, &QPushButton::clicked, this, [this] { done(kind_ == kKindThree ? kYes : kOk); });
    buttons->addWidget(ok);
    if (kind == kKindOkCancel || kind == kKindThree) {
        if (kind == kKindThree) {
            // Kind 3 gets its No button between OK and Cancel.
            QPushButton* third = Button(this, kTextThird, QStringLiteral("No"));
            connect(third, &QPushButton::clicked, this, [this] { done(kNo); });
            buttons->addWidget(third);
        }
        QPushButton* cancel = Button(this, kTextCancel, QStringLiteral("Cancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
        buttons->addWidget(cancel);
    } else {
        // A second stretch centres the lone OK button.
        buttons->addStretch(1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void CDlgMsgTip::keyPressEvent(QKeyEvent* event) {
    // Enter and Space press OK wherever the focus is.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        done(kind_ == kKindThree ? kYes : kOk);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Kind 0 or 2 has no Cancel button, so Escape then returns kOk.
        done(kind_ == kKindOkCancel || kind_ == kKindThree ? kCancel : kOk);
        return;
    }
    QDialog::keyPressEvent(event);
}

int CDlgMsgTip::Ask(QWidget* parent, const QString& message, int kind) {
    // Modal and on the stack: the dialog is gone when Ask returns.
    CDlgMsgTip dialog(message, kind, CPathManager::Instance().ThemeFolder(), parent);
    return dialog.exec();
}

}  // namespace tv
