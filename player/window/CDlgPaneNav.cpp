#include "CDlgPaneNav.h"

#include <QPainter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "player/app/UiText.h"

namespace tv {

namespace {

constexpr int kTextRecordings = 10004;
constexpr int kTextMap = 4001;
constexpr int kTextConverted = 10036;

}  // namespace

CDlgPaneNav::CDlgPaneNav(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)) {
    setAccessibleName(QStringLiteral("navigation pane"));
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    tabs_->setAccessibleName(QStringLiteral("navigation tabs"));
    // The recording list, the map and the converted-file list fill these pages as they are
    // built; the lists are empty views until then.
    for (int i = 0; i < 3; ++i) {
        QWidget* page = nullptr;
        if (i == 1) {
            page = new QWidget(tabs_);
        } else {
            auto* list = new QTreeView(tabs_);
            list->setRootIsDecorated(false);
            page = list;
        }
        tabs_->addTab(page, QString());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tabs_);
    Relabel();
}

void CDlgPaneNav::Relabel() {
    const int texts[] = {kTextRecordings, kTextMap, kTextConverted};
    for (int i = 0; i < 3; ++i) {
        tabs_->setTabText(i, UiText(texts[i]));
        tabs_->widget(i)->setAccessibleName(i == 0   ? QStringLiteral("recording list")
                                            : i == 1 ? QStringLiteral("map")
                                                     : QStringLiteral("converted files"));
    }
}

void CDlgPaneNav::SetMapPage(QWidget* page) {
    QWidget* old = tabs_->widget(1);
    tabs_->removeTab(1);
    tabs_->insertTab(1, page, QString());
    old->deleteLater();
    Relabel();
}

void CDlgPaneNav::onChannelEnded(int channel) {
    emit channelEndedForList(channel);
}

void CDlgPaneNav::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // 0xC7FFFF as a Windows colour value: blue 0xC7, green 0xFF, red 0xFF.
    painter.fillRect(rect(), QColor(0xFF, 0xFF, 0xC7));
}

}  // namespace tv
