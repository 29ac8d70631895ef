#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <optional>

#include "scoutlink.h"

namespace tv {

// A row of the device list: a recorder with its copy of the search's record, or an SMB mount
// that existed before the list was made. Remembers the share mounted for it, so that unmounting
// the row touches that share and no other.
class DeviceRow : public QTreeWidgetItem {
  public:
    enum Column { kNumber, kName, kAddress, kMountFolder, kColumns };

    // A recorder row numbered after the rows already listed.
    DeviceRow(int number, const DeviceRecord& record);
    // An existing mount: its location and folder.
    DeviceRow(int number, const QString& location, const QString& folder);

    bool IsRecorder() const { return record_.has_value(); }
    const std::optional<DeviceRecord>& Record() const { return record_; }
    QString Address() const { return text(kAddress); }
    // The share mounted for this row, empty when none.
    const QString& Share() const { return share_; }
    void SetMounted(const QString& share, const QString& folder);
    void ClearMount();

  private:
    std::optional<DeviceRecord> record_;
    QString share_;
};

}  // namespace tv
