/*
 * Wraps one CDlgMap, created with the page and given the page's full rectangle at construction and
 * on every resize.
 */
#include "CDlgPaneMap.h"

#include <QResizeEvent>

#include "player/map/CDlgMap.h"

namespace tv {

CDlgPaneMap::CDlgPaneMap(CSetting& setting, QWidget* parent)
    : QWidget(parent), map_(new CDlgMap(setting, this)) {
    setAccessibleName(QStringLiteral("map"));
    map_->setGeometry(rect());
    map_->show();
}

void CDlgPaneMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    map_->setGeometry(rect());
}

}  // namespace tv
