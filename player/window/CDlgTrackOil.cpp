/*
 * Creates the hidden oil data page and gives it its accessible name.
 */
#include "CDlgTrackOil.h"

namespace tv {

CDlgTrackOil::CDlgTrackOil(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("oil data"));
    hide();
}

}  // namespace tv
