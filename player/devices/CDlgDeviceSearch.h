#pragma once

#include <QDialog>

#include "scoutlink.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class CSetting;
class DeviceRow;
class GioMounter;
class ScoutSearch;

// Network mapping of the Tools menu: lists the recorders that the LAN search finds and the SMB
// mounts that already exist, mounts a recorder's share with GVfs and unmounts a row's share.
// Modeless; closing only hides it. The search runs from creation until it is destroyed.
class CDlgDeviceSearch : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kSearchPort = 6688;
    enum class Mode { Map, Disconnect };

    CDlgDeviceSearch(const CSetting& setting, int port, QWidget* parent);
    ~CDlgDeviceSearch() override;

    // Starts the search again (the rows stay); false when it did not start.
    bool StartSearch();
    Mode CurrentMode() const { return mode_; }
    QTreeWidget* List() const { return list_; }
    QString Status() const;
    // Status colour as 0x00BBGGRR.
    unsigned StatusColour() const { return statusColour_; }
    bool Busy() const;

  signals:
    // A search report was listed, or the search ended (tests wait for these).
    void rowAdded(int rows);
    void searchEnded(int status);
    // The existing mounts are listed.
    void mountsScanned();
    // A mount or unmount finished; the status shows how.
    void actionFinished();
    // A mounted row was double-clicked: its recordings are to be listed.
    void openFolder(const QString& folder);

  private:
    void BuildControls();
    void ScanMountFolders();
    void OnRecorderFound(const DeviceRecord& record);
    void OnRowClicked(QTreeWidgetItem* item);
    void OnAction();
    void MapShare();
    void Disconnect();
    void OnMounted(const QString& share, int code, const QString& folder);
    void OnUnmounted(const QString& share, int code);
    void SetMode(Mode mode);
    void SetStatus(const QString& text, unsigned colour);
    DeviceRow* SelectedRow() const;

    int port_;
    ScoutSearch* search_;
    GioMounter* gio_;
    Mode mode_ = Mode::Map;
    unsigned statusColour_ = 0x008000;
    DeviceRow* pending_ = nullptr;

    QTreeWidget* list_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QComboBox* mountFolder_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
    QPushButton* action_ = nullptr;
};

}  // namespace tv
