/*
 * Lists recorders found on the network together with the shares that were already mounted, and
 * mounts or unmounts a recorder's shared folder through gio. Construction fills the share fields
 * from the settings, lists the existing mounts and starts the recorder search, and each result
 * becomes a numbered row. Clicking a row sets the action button to Map or Disconnect. The action
 * disables the button and the list and remembers the row in pending_; OnMounted or OnUnmounted
 * then updates that row, enables the controls again and emits actionFinished. Recorder shares that
 * are still mounted are unmounted when the dialog is destroyed.
 */
#include "CDlgDeviceSearch.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "DeviceRow.h"
#include "GioMounter.h"
#include "GioOutput.h"
#include "ScoutSearch.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"

namespace tv {

namespace {

// These numbers are passed to UiText. The address and status column headers reuse the texts of the
// address and status labels.
constexpr int kTextTitle = 21116;
constexpr int kTextColumns[] = {21101, 21102, 21103, 20801};
// Each column has one header and one width here. BuildControls indexes both arrays up to
// DeviceRow::kColumns, so that count must not exceed their four entries.
constexpr int kColumnWidths[] = {40, 160, 110, 260};
constexpr int kTextAddress = 21103;
constexpr int kTextFolder = 21112;
constexpr int kTextMountFolder = 21113;
constexpr int kTextUser = 21114;
constexpr int kTextPassword = 21115;
constexpr int kTextStatus = 20801;
constexpr int kTextStart = 21117;
constexpr int kTextMap = 21110;
constexpr int kTextDisconnect = 21111;
constexpr int kTextChooseFolder = 21104;
constexpr int kTextMounted = 21105;
constexpr int kTextMountFailed = 21106;
constexpr int kTextUnmounted = 21107;
constexpr int kTextUnmountFailed = 21108;
constexpr int kTextErrorCode = 21109;

// Red sits in the low byte, green in the next byte and blue above, as FromColorRef unpacks them:
// kGreen gives (0, 128, 0) and kRed gives (255, 0, 0).
constexpr unsigned kGreen = 0x008000;
constexpr unsigned kRed = 0x0000FF;

QColor FromColorRef(unsigned colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Builds the message text, a line break, the error-code text and the code. For example, code -1 is
// used for a mount that never reached gio.
QString Failure(int text, int code) {
    return UiText(text) + QLatin1Char('\n') + UiText(kTextErrorCode) + QString::number(code);
}

// Where GVfs shows the shares it mounts.
QString GvfsFolder() {
    // An empty runtime location falls back to the temp folder; in both cases "/gvfs/" is appended
    // with its trailing slash.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return runtime + QStringLiteral("/gvfs/");
}

}  // namespace

CDlgDeviceSearch::CDlgDeviceSearch(const CSetting& setting, int port, QWidget* parent)
    : QDialog(parent),
      port_(port),
      search_(new ScoutSearch(this)),
      gio_(new GioMounter(GioMounter::FindGio(), this)) {
    setWindowTitle(UiText(kTextTitle));
    setAccessibleName(QStringLiteral("network mapping"));
    // The controls must exist before the saved folder, user and password are put into them.
    BuildControls();
    folder_->setText(setting.Read(keys::kShareFolder));
    user_->setText(setting.Read(keys::kShareUser));
    password_->setText(setting.Read(keys::kSharePassword));
    // This also sets statusColour_ to green, the colour that a later successful unmount keeps.
    SetStatus(QString(), kGreen);

    // All connections are made before ScanMountFolders and StartSearch, so that their results
    // reach the slots.
    connect(search_, &ScoutSearch::recorderFound, this, &CDlgDeviceSearch::OnRecorderFound);
    connect(search_, &ScoutSearch::searchEnded, this, &CDlgDeviceSearch::searchEnded);
    connect(gio_, &GioMounter::mountFinished, this, &CDlgDeviceSearch::OnMounted);
    connect(gio_, &GioMounter::unmountFinished, this, &CDlgDeviceSearch::OnUnmounted);
    // Each mount found at start becomes a row numbered after those already listed, and
    // mountsScanned follows once the whole batch is added.
    connect(gio_, &GioMounter::mountsListed, this, [this](const QList<GioMounter::Mount>& mounts) {
        for (const GioMounter::Mount& mount : mounts) {
            list_->addTopLevelItem(
                new DeviceRow(list_->topLevelItemCount() + 1, mount.location, mount.folder));
        }
        emit mountsScanned();
    });

    ScanMountFolders();
    // A failed start is silent: the list then shows the existing mounts alone.
    StartSearch();
}

CDlgDeviceSearch::~CDlgDeviceSearch() {
    // The shares mounted here go with the dialog; mounts found at creation stay.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        // Every top-level item is created as a DeviceRow, which makes this downcast hold.
        auto* row = static_cast<DeviceRow*>(list_->topLevelItem(i));
        if (row->IsRecorder() && !row->Share().isEmpty()) {
            gio_->UnmountDetached(row->Share());
        }
    }
}

void CDlgDeviceSearch::BuildControls() {
    list_ = new QTreeWidget(this);
    list_->setAccessibleName(QStringLiteral("devices"));
    list_->setColumnCount(DeviceRow::kColumns);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    // With single selection, SelectedRow's first selected item is the only one.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    for (int i = 0; i < DeviceRow::kColumns; ++i) {
        headers << UiText(kTextColumns[i]);
        list_->setColumnWidth(i, kColumnWidths[i]);
    }
    list_->setHeaderLabels(headers);
    list_->setMinimumSize(600, 200);

    // The pointer is taken by reference so that the member itself receives the new edit.
    auto field = [this](QLineEdit*& edit, const QString& name) {
        edit = new QLineEdit(this);
        edit->setAccessibleName(name);
    };
    field(address_, QStringLiteral("IP address"));
    address_->setReadOnly(true);
    field(folder_, QStringLiteral("shared folder"));
    field(user_, QStringLiteral("user name"));
    field(password_, QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    mountFolder_ = new QComboBox(this);
    mountFolder_->setAccessibleName(QStringLiteral("mount folder"));
    status_ = new QPlainTextEdit(this);
    status_->setAccessibleName(QStringLiteral("status"));
    status_->setReadOnly(true);
    status_->setMaximumHeight(60);
    action_ = new QPushButton(UiText(kTextStart), this);
    action_->setAccessibleName(QStringLiteral("mount"));
    action_->setDefault(true);

    auto* grid = new QGridLayout;
    auto label = [this, grid](int text, int row, int column) {
        auto* label = new QLabel(UiText(text), this);
        label->setAccessibleName(label->text());
        grid->addWidget(label, row, column);
    };
    label(kTextAddress, 0, 0);
    grid->addWidget(address_, 0, 1);
    label(kTextFolder, 0, 2);
    grid->addWidget(folder_, 0, 3);
    label(kTextMountFolder, 1, 0);
    // The mount-folder choice spans three columns. The status box spans two columns, which leaves
    // the button alone in the last column.
    grid->addWidget(mountFolder_, 1, 1, 1, 3);
    label(kTextUser, 2, 0);
    grid->addWidget(user_, 2, 1);
    label(kTextPassword, 2, 2);
    grid->addWidget(password_, 2, 3);
    label(kTextStatus, 3, 0);
    grid->addWidget(status_, 3, 1, 1, 2);
    grid->addWidget(action_, 3, 3, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives all extra height to the list.
    layout->addWidget(list_, 1);
    layout->addLayout(grid);

    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnRowClicked(item); });
    // Opens only a mount folder that exists as a directory, and passes it on with a trailing
    // slash.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString folder = item->text(DeviceRow::kMountFolder);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            emit openFolder(folder + QLatin1Char('/'));
        }
    });
    connect(action_, &QPushButton::clicked, this, &CDlgDeviceSearch::OnAction);
}

void CDlgDeviceSearch::ScanMountFolders() {
    // GVfs chooses the folder of each mount below its own; without gio nothing can be mounted.
    mountFolder_->clear();
    if (gio_->Available()) {
        mountFolder_->addItem(GvfsFolder());
        mountFolder_->setCurrentIndex(0);
        gio_->ListMounts();
    } else {
        // The call is queued, so mountsScanned reaches its receivers after the constructor
        // returns. The combo box stays empty, which MapShare later reports.
        QMetaObject::invokeMethod(this, &CDlgDeviceSearch::mountsScanned, Qt::QueuedConnection);
    }
}

bool CDlgDeviceSearch::StartSearch() {
    return search_->Start(port_);
}

QString CDlgDeviceSearch::Status() const {
    return status_->toPlainText();
}

bool CDlgDeviceSearch::Busy() const {
    // The action button is disabled only between the start of a mount or unmount and its result.
    return !action_->isEnabled();
}

void CDlgDeviceSearch::OnRecorderFound(const DeviceRecord& record) {
    // Every report is a row of its own, also a recorder listed before.
    list_->addTopLevelItem(new DeviceRow(list_->topLevelItemCount() + 1, record));
    // The new row count is also the number of the row just added.
    emit rowAdded(list_->topLevelItemCount());
}

DeviceRow* CDlgDeviceSearch::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<DeviceRow*>(selected.front());
}

void CDlgDeviceSearch::OnRowClicked(QTreeWidgetItem* item) {
    // Clicks are ignored while an action is pending, so the mode and the address stay those of
    // pending_.
    if (item == nullptr || Busy()) {
        return;
    }
    auto* row = static_cast<DeviceRow*>(item);
    if (row->IsRecorder()) {
        address_->setText(row->Address());
        // A recorder row without a share offers Map and one with a share offers Disconnect. Rows
        // of earlier mounts only offer Disconnect.
        SetMode(row->Share().isEmpty() ? Mode::Map : Mode::Disconnect);
    } else {
        SetMode(Mode::Disconnect);
    }
}

void CDlgDeviceSearch::SetMode(Mode mode) {
    // mode_ decides what OnAction does, and the button's text and accessible name follow it.
    mode_ = mode;
    action_->setText(UiText(mode == Mode::Map ? kTextMap : kTextDisconnect));
    action_->setAccessibleName(mode == Mode::Map ? QStringLiteral("mount")
                                                 : QStringLiteral("unmount"));
}

void CDlgDeviceSearch::SetStatus(const QString& text, unsigned colour) {
    // The colour is kept so that a later unmount status can reuse it.
    statusColour_ = colour;
    QPalette palette = status_->palette();
    palette.setColor(QPalette::Text, FromColorRef(colour));
    status_->setPalette(palette);
    status_->setPlainText(text);
}

void CDlgDeviceSearch::OnAction() {
    if (mode_ == Mode::Map) {
        MapShare();
    } else {
        Disconnect();
    }
}

void CDlgDeviceSearch::MapShare() {
    // The combo box is empty only when gio was not found, and then nothing can be mounted.
    if (mountFolder_->currentIndex() < 0) {
        SetStatus(UiText(kTextChooseFolder), kRed);
        return;
    }
    DeviceRow* row = SelectedRow();
    // An empty share URI, a missing selection or a selected non-recorder row are all reported with
    // code -1.
    const QString share = GioOutput::ShareUri(address_->text(), folder_->text().trimmed());
    if (row == nullptr || !row->IsRecorder() || share.isEmpty()) {
        SetStatus(Failure(kTextMountFailed, -1), kRed);
        return;
    }
    // pending_ marks the row that OnMounted updates. Disabling the button and the list keeps the
    // selection fixed until then.
    pending_ = row;
    action_->setEnabled(false);
    list_->setEnabled(false);
    // The recorder's own address stands for the domain of its local accounts.
    gio_->MountShare(share, address_->text(), user_->text(), password_->text());
}

void CDlgDeviceSearch::OnMounted(const QString& share, int code, const QString& folder) {
    // On success the row records its share and folder, and the mode becomes Disconnect. On failure
    // the mode stays Map, so the user can try again.
    if (code == 0) {
        if (pending_ != nullptr) {
            pending_->SetMounted(share, folder);
        }
        SetMode(Mode::Disconnect);
        SetStatus(UiText(kTextMounted), kGreen);
    } else {
        SetStatus(Failure(kTextMountFailed, code), kRed);
    }
    // Both outcomes release the pending row, enable the controls again and signal the end.
    pending_ = nullptr;
    action_->setEnabled(true);
    list_->setEnabled(true);
    emit actionFinished();
}

void CDlgDeviceSearch::Disconnect() {
    DeviceRow* row = SelectedRow();
    if (row == nullptr) {
        return;
    }
    if (row->Share().isEmpty()) {
        // Nothing of this row is mounted: there is nothing to unmount.
        SetMode(Mode::Map);
        return;
    }
    // The controls stay disabled until OnUnmounted handles the result.
    pending_ = row;
    action_->setEnabled(false);
    list_->setEnabled(false);
    gio_->Unmount(row->Share());
}

void CDlgDeviceSearch::OnUnmounted(const QString& /*share*/, int code) {
    if (code == 0) {
        // Success keeps the colour of the previous status, not a fixed one.
        SetStatus(UiText(kTextUnmounted), statusColour_);
    } else {
        SetStatus(Failure(kTextUnmountFailed, code), kRed);
    }
    // Whatever the result, the row no longer offers the share.
    if (pending_ != nullptr) {
        // A recorder row stays in the list without its share and offers Map again.
        if (pending_->IsRecorder()) {
            pending_->ClearMount();
        } else {
            // A mount that existed before the dialog leaves the list with its share.
            std::unique_ptr<QTreeWidgetItem> gone(
                list_->takeTopLevelItem(list_->indexOfTopLevelItem(pending_)));
        }
    }
    pending_ = nullptr;
    // The mode switches to Map whatever the outcome, matching the row that no longer has a share.
    SetMode(Mode::Map);
    action_->setEnabled(true);
    list_->setEnabled(true);
    emit actionFinished();
}

}  // namespace tv
