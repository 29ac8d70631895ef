/*
 * Fills the columns of both kinds of device row and keeps a row's share and its mount-folder
 * column in step.
 */
#include "DeviceRow.h"

#include <cstring>

namespace tv {

namespace {

// Stops at the first NUL, or after all N bytes when the field holds none.
template <size_t N>
QString Field(const char (&text)[N]) {
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, N)));
}

}  // namespace

DeviceRow::DeviceRow(int number, const DeviceRecord& record) : record_(record) {
    setText(kNumber, QString::number(number));
    setText(kName, Field(record.name));
    setText(kAddress, Field(record.ip));
}

DeviceRow::DeviceRow(int number, const QString& location, const QString& folder)
    : share_(location) {
    setText(kNumber, QString::number(number));
    setText(kName, location);
    // With no folder known, the column shows the location itself.
    setText(kMountFolder, folder.isEmpty() ? location : folder);
}

void DeviceRow::SetMounted(const QString& share, const QString& folder) {
    share_ = share;
    setText(kMountFolder, folder.isEmpty() ? share : folder);
}

void DeviceRow::ClearMount() {
    share_.clear();
    setText(kMountFolder, QString());
}

}  // namespace tv
