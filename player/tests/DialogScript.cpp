/*
 * Answers the modal dialogs that a test action opens, using a 50 ms timer that checks the active
 * modal widget. Each newly seen visible modal widget gets the next step, and its accessible name
 * is recorded. The same widget is never answered twice in a row. Once the steps run out, later
 * dialogs are left alone. The static step builders find widgets by name or by button text and do
 * nothing when a widget is missing.
 */
#include "DialogScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "PlayerFixture.h"
#include "player/app/CLanguage.h"

namespace tv::test {

namespace {

// Uses the program's translated text for the button. It falls back to the given English text when
// the translation is empty. Callers check the result for null.
QPushButton* Button(QWidget* dialog, int number, const char* fallback) {
    QString text = CLanguage::Instance().GetText(number);
    if (text.isEmpty()) {
        text = QString::fromLatin1(fallback);
    }
    return PlayerFixture::Find<QPushButton>(dialog, text);
}

}  // namespace

DialogScript::DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::Poll);
    // Polling starts as soon as the script is built.
    timer_.start(50);
}

void DialogScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // The step is skipped when there is no modal widget, it is the widget answered last, no steps
    // remain, or it is not yet visible.
    if (modal == nullptr || modal == last_ || next_ >= steps_.size() || !modal->isVisible()) {
        return;
    }
    last_ = modal;
    seen_.push_back(modal->accessibleName());
    // next_ moves on before the step runs.
    Step step = steps_[next_++];
    step(modal);
}

DialogScript::Step DialogScript::EnterPassword(const QString& password, bool save) {
    return [password, save](QWidget* dialog) {
        auto* edit = PlayerFixture::Find<QLineEdit>(dialog, QStringLiteral("password"));
        auto* box = PlayerFixture::Find<QCheckBox>(dialog, QStringLiteral("save password"));
        if (edit == nullptr || box == nullptr) {
            return;
        }
        // The field is cleared first, so the typed password replaces any text already there.
        edit->clear();
        QTest::keyClicks(edit, password);
        box->setChecked(save);
        if (QPushButton* ok = Button(dialog, 1001, "OK")) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    };
}

DialogScript::Step DialogScript::Cancel() {
    return [](QWidget* dialog) {
        if (QPushButton* cancel = Button(dialog, 1002, "Cancel")) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    };
}

DialogScript::Step DialogScript::PressOk() {
    // Sends Return to the dialog instead of looking for a button.
    return [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); };
}

}  // namespace tv::test
