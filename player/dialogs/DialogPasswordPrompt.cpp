/*
 * Answers the password prompt's two questions with modal dialogs and turns their results into
 * booleans.
 */
#include "DialogPasswordPrompt.h"

#include "CDlgMsgTip.h"
#include "CDlgPassword.h"
#include "player/app/CLanguage.h"

namespace tv {

namespace {

constexpr int kTextWrongPassword = 10656;

}  // namespace

DialogPasswordPrompt::DialogPasswordPrompt(CSetting& setting, QWidget* parent)
    : setting_(setting), parent_(parent) {}

bool DialogPasswordPrompt::AskPassword() {
    CDlgPassword dialog(setting_, parent_);
    // True only when OK closed the dialog, which has stored the password by then.
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPasswordPrompt::AskRetry() {
    return CDlgMsgTip::Ask(parent_, CLanguage::Instance().GetText(kTextWrongPassword),
                           CDlgMsgTip::kKindOkCancel) == CDlgMsgTip::kOk;
}

}  // namespace tv
