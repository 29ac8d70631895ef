/*
 * Builds the password dialog and, on OK, writes the save choice and the entered password into the
 * settings; an empty entry keeps the dialog open.
 */
#include "CDlgPassword.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDlgMsgTip.h"
#include "player/app/CLanguage.h"
#include "player/app/CSetting.h"

namespace tv {

namespace {

constexpr int kTextCaption = 10651;
constexpr int kTextEncrypted = 10652;
constexpr int kTextPassword = 10653;
constexpr int kTextSave = 10654;
constexpr int kTextEmpty = 10655;
constexpr int kTextOk = 1001;
constexpr int kTextCancel = 1002;
constexpr int kMaxLength = 8;

// A button's text; the English word while the language file lacks it.
QString TextOr(int number, const char* fallback) {
    const QString text = CLanguage::Instance().GetText(number);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}  // namespace

CDlgPassword::CDlgPassword(CSetting& setting, QWidget* parent)
    : QDialog(parent), setting_(setting), edit_(new QLineEdit(this)), save_(new QCheckBox(this)) {
    setWindowTitle(CLanguage::Instance().GetText(kTextCaption));
    setAccessibleName(QStringLiteral("password dialog"));
    auto* notice = new QLabel(CLanguage::Instance().GetText(kTextEncrypted), this);
    notice->setWordWrap(true);
    notice->setAccessibleName(notice->text());
    auto* label = new QLabel(CLanguage::Instance().GetText(kTextPassword), this);
    label->setAccessibleName(label->text());
    // The buddy moves focus to the field when the label's mnemonic is used.
    label->setBuddy(edit_);
    edit_->setEchoMode(QLineEdit::Password);
    // Typing stops at 8 characters, so a longer password cannot be entered.
    edit_->setMaxLength(kMaxLength);
    edit_->setAccessibleName(QStringLiteral("password"));
    save_->setText(CLanguage::Instance().GetText(kTextSave));
    save_->setAccessibleName(QStringLiteral("save password"));
    // The box starts with the choice stored in the settings.
    save_->setChecked(setting_.SavePassword());
    auto* ok = new QPushButton(TextOr(kTextOk, "OK"), this);
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    auto* cancel = new QPushButton(TextOr(kTextCancel, "Cancel"), this);
    cancel->setAccessibleName(cancel->text());
    // OK goes through the accept override below rather than closing directly.
    connect(ok, &QPushButton::clicked, this, &CDlgPassword::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgPassword::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(edit_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(field);
    layout->addWidget(save_);
    layout->addLayout(buttons);
}

void CDlgPassword::accept() {
    // An empty password shows a tip, puts focus back in the field and returns without closing, so
    // exec keeps running.
    if (edit_->text().isEmpty()) {
        // Kind 0 gives the tip box a single OK button.
        CDlgMsgTip::Ask(this, CLanguage::Instance().GetText(kTextEmpty), 0);
        edit_->setFocus();
        return;
    }
    // Both settings are written only here, after a non-empty entry; Cancel writes nothing.
    setting_.SetSavePassword(save_->isChecked());
    setting_.StorePassword(edit_->text());
    // Closes with Accepted, the result callers check.
    QDialog::accept();
}

}  // namespace tv
