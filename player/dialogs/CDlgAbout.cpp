#include "CDlgAbout.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/app/CLanguage.h"

namespace tv {

namespace {

constexpr int kTextCaption = 10207;
constexpr int kTextCopyright = 10209;
constexpr int kTextOk = 1001;

}  // namespace

CDlgAbout::CDlgAbout(const QString& version, QWidget* parent) : QDialog(parent) {
    setWindowTitle(CLanguage::Instance().GetText(kTextCaption));
    setAccessibleName(QStringLiteral("about"));
    // An empty version falls back to the version set on the application.
    const QString shown = version.isEmpty() ? QCoreApplication::applicationVersion() : version;
    auto* versionLabel = new QLabel(shown, this);
    versionLabel->setAccessibleName(QStringLiteral("version"));
    auto* copyright = new QLabel(CLanguage::Instance().GetText(kTextCopyright), this);
    copyright->setAccessibleName(QStringLiteral("copyright"));
    copyright->setWordWrap(true);
    auto* ok = new QPushButton(CLanguage::Instance().GetText(kTextOk), this);
    ok->setAccessibleName(QStringLiteral("OK"));
    // Default, so Enter closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes OK to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(versionLabel);
    layout->addWidget(copyright);
    layout->addLayout(buttons);
}

}  // namespace tv
