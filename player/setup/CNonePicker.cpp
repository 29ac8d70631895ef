/*
 * Builds a date or time picker paired with a checkbox whose tick decides whether the picker holds
 * a value. Date and Time read the editor only while the box is ticked and give nullopt otherwise.
 * The box's toggle also drives the editor's enabled state, so a "none" picker looks disabled.
 */
#include "CNonePicker.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace tv {

CNonePicker::CNonePicker(Kind kind, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), used_(new QCheckBox(this)), edit_(new QDateTimeEdit(this)) {
    setAccessibleName(accessibleName);
    used_->setAccessibleName(accessibleName + QStringLiteral(" set"));
    // A new picker starts with a value. Because toggled fires only on a change, the editor is
    // simply left enabled at start.
    used_->setChecked(true);
    edit_->setAccessibleName(accessibleName);
    if (kind == Kind::Date) {
        edit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit_->setCalendarPopup(true);
    } else {
        edit_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    // Unticking disables the editor but keeps its date or time, so ticking the box again brings
    // the old value back.
    connect(used_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(used_);
    layout->addWidget(edit_, 1);
}

// This leaves the none state alone; callers set the value and the tick separately.
void CNonePicker::SetValue(const QDateTime& moment) {
    edit_->setDateTime(moment);
}

void CNonePicker::SetNone(bool none) {
    used_->setChecked(!none);
}

bool CNonePicker::IsNone() const {
    return !used_->isChecked();
}

std::optional<QDate> CNonePicker::Date() const {
    if (IsNone()) {
        return std::nullopt;
    }
    return edit_->date();
}

std::optional<QTime> CNonePicker::Time() const {
    if (IsNone()) {
        return std::nullopt;
    }
    return edit_->time();
}

}  // namespace tv
