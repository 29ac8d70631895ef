/*
 * Dialog that edits the player's stored settings: language, speed unit, map type, GPS track
 * display and its time window, the GPS export options and the output folder. The constructor
 * builds the widgets, fills them from CSetting and CLangMgr, then sets which controls are enabled.
 * accept() writes values back in a fixed order and may ask for a restart. A cancelled restart
 * prompt leaves the dialog open after the earlier settings are already written. A change of
 * language or map type emits restartRequested, and a changed speed unit emits speedUnitChanged.
 */
#include "CDlgSystemSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "CNonePicker.h"
#include "TrackWindow.h"
#include "player/app/CLangMgr.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/dialogs/CDlgMsgTip.h"

namespace tv {

namespace {

// Text ids handed to UiText for the dialog's captions, labels and messages.
constexpr int kTextCaption = 2041;
constexpr int kTextLanguage = 10201;
constexpr int kTextSystem = 10800;
constexpr int kTextMap = 10801;
constexpr int kTextMapType = 10802;
constexpr int kTextMapBd = 11000;
constexpr int kTextMapStandard = 11001;
constexpr int kTextTrack = 10803;
constexpr int kTextTimeShow = 10804;
constexpr int kTextBegin = 10009;
constexpr int kTextEnd = 10010;
constexpr int kTextSpeedUnit = 10816;
constexpr int kTextKmh = 10814;
constexpr int kTextMph = 10815;
constexpr int kTextGpsData = 10805;
constexpr int kTextGpsType = 10806;
constexpr int kTextKml = 10807;
constexpr int kTextNmea = 10808;
constexpr int kTextChange = 11056;
constexpr int kTextBackupFolder = 20902;
constexpr int kTextOpen = 11058;
constexpr int kTextOk = 1001;
constexpr int kTextCancel = 1002;
constexpr int kTextBeginAfterEnd = 10003;
constexpr int kTextRestart = 10606;

// Appends a slash to a non-empty folder that lacks one, so "a/b" becomes "a/b/". An empty string
// stays empty.
QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// The label's accessible name is its translated text.
QLabel* Label(int text, QWidget* parent) {
    auto* label = new QLabel(UiText(text), parent);
    label->setAccessibleName(label->text());
    return label;
}

// Unlike labels, buttons get a fixed English accessible name that does not change with the UI
// language.
QPushButton* Button(int text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(UiText(text), parent);
    button->setAccessibleName(name);
    return button;
}

}  // namespace

// LoadValues needs the widgets from BuildControls. UpdateEnabled runs last because a setChecked
// call that does not change the state emits no toggled signal.
CDlgSystemSetup::CDlgSystemSetup(CSetting& setting, CLangMgr& languages, QWidget* parent)
    : QDialog(parent), setting_(setting), languages_(languages) {
    setWindowTitle(UiText(kTextCaption));
    setAccessibleName(QStringLiteral("system setup"));
    BuildControls();
    LoadValues();
    UpdateEnabled();
}

void CDlgSystemSetup::BuildControls() {
    auto* system = new QGroupBox(UiText(kTextSystem), this);
    system->setAccessibleName(system->title());
    // The language entries are added in LoadValues, where the current language is also chosen.
    language_ = new QComboBox(system);
    language_->setAccessibleName(QStringLiteral("language"));
    speedUnit_ = new QComboBox(system);
    speedUnit_->setAccessibleName(QStringLiteral("speed unit"));
    // The item data is not read back. LoadValues and accept map index 1 to stored unit 2 and index
    // 0 to unit 1.
    speedUnit_->addItem(UiText(kTextKmh), 1);
    speedUnit_->addItem(UiText(kTextMph), 2);
    auto* systemGrid = new QGridLayout(system);
    systemGrid->addWidget(Label(kTextLanguage, system), 0, 0);
    systemGrid->addWidget(language_, 0, 1);
    systemGrid->addWidget(Label(kTextSpeedUnit, system), 1, 0);
    systemGrid->addWidget(speedUnit_, 1, 1);

    auto* map = new QGroupBox(UiText(kTextMap), this);
    map->setAccessibleName(map->title());
    mapType_ = new QComboBox(map);
    mapType_->setAccessibleName(QStringLiteral("map type"));
    // The map type is carried as item data, looked up with findData when loading and read with
    // currentData in SelectedMapType.
    mapType_->addItem(UiText(kTextMapBd), kMapTypeBd);
    mapType_->addItem(UiText(kTextMapStandard), kMapTypeStandard);
    track_ = new QCheckBox(UiText(kTextTrack), map);
    track_->setAccessibleName(track_->text());
    timeShow_ = new QCheckBox(UiText(kTextTimeShow), map);
    timeShow_->setAccessibleName(timeShow_->text());
    // A date picker and a time picker for each end of the track window; WriteTrackWindow combines
    // them.
    beginDate_ = new CNonePicker(CNonePicker::Kind::Date, QStringLiteral("begin date"), map);
    beginTime_ = new CNonePicker(CNonePicker::Kind::Time, QStringLiteral("begin time"), map);
    endDate_ = new CNonePicker(CNonePicker::Kind::Date, QStringLiteral("end date"), map);
    endTime_ = new CNonePicker(CNonePicker::Kind::Time, QStringLiteral("end time"), map);
    auto* mapGrid = new QGridLayout(map);
    mapGrid->addWidget(Label(kTextMapType, map), 0, 0);
    mapGrid->addWidget(mapType_, 0, 1, 1, 2);
    mapGrid->addWidget(track_, 1, 0, 1, 3);
    mapGrid->addWidget(timeShow_, 2, 0, 1, 3);
    mapGrid->addWidget(Label(kTextBegin, map), 3, 0);
    mapGrid->addWidget(beginDate_, 3, 1);
    mapGrid->addWidget(beginTime_, 3, 2);
    mapGrid->addWidget(Label(kTextEnd, map), 4, 0);
    mapGrid->addWidget(endDate_, 4, 1);
    mapGrid->addWidget(endTime_, 4, 2);

    // The GPS export choice and its folder are kept, but not offered.
    auto* gps = new QGroupBox(UiText(kTextGpsData), this);
    gps->setAccessibleName(gps->title());
    gpsType_ = new QComboBox(gps);
    gpsType_->setAccessibleName(QStringLiteral("GPS export type"));
    gpsType_->addItem(UiText(kTextKml), 0);
    gpsType_->addItem(UiText(kTextNmea), 1);
    gpsFolder_ = new QLineEdit(gps);
    gpsFolder_->setAccessibleName(QStringLiteral("GPS backup folder"));
    gpsFolderButton_ = Button(kTextChange, QStringLiteral("change GPS backup folder"), gps);
    auto* gpsGrid = new QGridLayout(gps);
    gpsGrid->addWidget(Label(kTextGpsType, gps), 0, 0);
    gpsGrid->addWidget(gpsType_, 0, 1, 1, 2);
    gpsGrid->addWidget(gpsFolder_, 1, 0, 1, 2);
    gpsGrid->addWidget(gpsFolderButton_, 1, 2);
    // The group is hidden, but its widgets are still loaded and written back in accept, so the
    // stored values persist.
    gps->hide();

    auto* output = new QGroupBox(UiText(kTextBackupFolder), this);
    output->setAccessibleName(output->title());
    outputFolder_ = new QLineEdit(output);
    outputFolder_->setAccessibleName(QStringLiteral("output folder"));
    auto* change = Button(kTextChange, QStringLiteral("change output folder"), output);
    auto* open = Button(kTextOpen, QStringLiteral("open output folder"), output);
    auto* outputRow = new QHBoxLayout(output);
    outputRow->addWidget(outputFolder_, 1);
    outputRow->addWidget(change);
    outputRow->addWidget(open);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(UiText(kTextOk), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(UiText(kTextCancel), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(cancel->text());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(system);
    layout->addWidget(map);
    layout->addWidget(gps);
    layout->addWidget(output);
    layout->addWidget(buttons);

    // Connected before LoadValues, so loading checked states already updates the enabled controls.
    connect(track_, &QCheckBox::toggled, this, &CDlgSystemSetup::UpdateEnabled);
    connect(timeShow_, &QCheckBox::toggled, this, &CDlgSystemSetup::UpdateEnabled);
    connect(gpsType_, &QComboBox::currentIndexChanged, this, &CDlgSystemSetup::UpdateEnabled);
    connect(gpsFolderButton_, &QPushButton::clicked, this, [this] { ChooseFolder(gpsFolder_); });
    connect(change, &QPushButton::clicked, this, [this] { ChooseFolder(outputFolder_); });
    connect(open, &QPushButton::clicked, this, &CDlgSystemSetup::OpenOutputFolder);
    // Routes OK to the overridden accept, which may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSystemSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSystemSetup::reject);
}

void CDlgSystemSetup::LoadValues() {
    language_->addItems(languages_.LanguageNames());
    openedLanguage_ = languages_.CurrentLanguage();
    // A stored language index past the end of the list selects nothing. accept then leaves the
    // language alone, because it needs an index of at least 0.
    language_->setCurrentIndex(openedLanguage_ < language_->count() ? openedLanguage_ : -1);

    openedMapType_ = setting_.MapType();
    // Another stored value selects nothing.
    mapType_->setCurrentIndex(mapType_->findData(openedMapType_));
    // Only a stored 2 selects the second unit; any other value shows the first.
    speedUnit_->setCurrentIndex(setting_.Read(keys::kSpeedUnit) == 2 ? 1 : 0);
    track_->setChecked(setting_.TrackGps() != 0);
    timeShow_->setChecked(setting_.Read(keys::kTimeShow) != 0);
    // Only a stored GPS type of 1 selects the second entry.
    gpsType_->setCurrentIndex(setting_.GpsType() == 1 ? 1 : 0);
    gpsFolder_->setText(setting_.GpsBackupFolder());
    outputFolder_->setText(setting_.OutputFolder());

    // The stored window, so that OK without changes keeps it.
    const QDateTime begin = TrackWindow::Shown(setting_.Read(keys::kTrackTimeBegin));
    const QDateTime end = TrackWindow::Shown(setting_.Read(keys::kTrackTimeEnd));
    beginDate_->SetValue(begin);
    beginTime_->SetValue(begin);
    endDate_->SetValue(end);
    endTime_->SetValue(end);
}

void CDlgSystemSetup::UpdateEnabled() {
    // The time-show box depends on track display, and the four pickers need both boxes checked.
    timeShow_->setEnabled(track_->isChecked());
    const bool pickers = track_->isChecked() && timeShow_->isChecked();
    for (CNonePicker* picker : {beginDate_, beginTime_, endDate_, endTime_}) {
        picker->setEnabled(pickers);
    }
    // The GPS folder is editable only while the second export type is chosen.
    const bool gpsFolder = gpsType_->currentIndex() == 1;
    gpsFolder_->setEnabled(gpsFolder);
    gpsFolderButton_->setEnabled(gpsFolder);
}

void CDlgSystemSetup::ChooseFolder(QLineEdit* edit) {
    // The browser starts at the current text. A cancelled browse returns an empty string and
    // leaves the edit unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), edit->text());
    if (!folder.isEmpty()) {
        edit->setText(WithSlash(folder));
    }
}

void CDlgSystemSetup::OpenOutputFolder() {
    // The desktop's file manager shows the folder; nothing is executed from the path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl::fromLocalFile(outputFolder_->text()));
    QApplication::restoreOverrideCursor();
}

// With nothing selected, the map type read at opening is returned. An unrecognised stored value is
// then kept and does not count as a change.
int CDlgSystemSetup::SelectedMapType() const {
    const QVariant value = mapType_->currentData();
    return value.isValid() ? value.toInt() : openedMapType_;
}

void CDlgSystemSetup::WriteTrackWindow() {
    // Only a window the user asked for and filled in completely is stored.
    if (!timeShow_->isChecked()) {
        return;
    }
    const TrackWindow window(beginDate_->Date(), beginTime_->Time(), endDate_->Date(),
                             endTime_->Time());
    // An incomplete window is skipped silently. An inverted one shows a message and stores
    // nothing, while accept carries on with the other settings.
    switch (window.Check()) {
        case TrackWindow::Verdict::Incomplete:
            return;
        case TrackWindow::Verdict::BeginAfterEnd:
            CDlgMsgTip::Ask(this, UiText(kTextBeginAfterEnd), CDlgMsgTip::kKindOk);
            return;
        case TrackWindow::Verdict::Store:
            // Both ends are stored as int seconds.
            setting_.SaveTrackTimeBegin(static_cast<int>(window.BeginSeconds()));
            setting_.SaveTrackTimeEnd(static_cast<int>(window.EndSeconds()));
            return;
    }
}

void CDlgSystemSetup::accept() {
    // These settings are written before the restart question, so cancelling it does not undo them.
    setting_.SaveTimeShow(timeShow_->isChecked() ? 1 : 0);
    // The stored FixGps value is passed back unchanged.
    setting_.SaveMapOptions(SelectedMapType(), track_->isChecked() ? 1 : 0, setting_.FixGps());
    // A folder left as shown keeps its stored form (an empty key follows the default folder).
    const QString gpsFolder = WithSlash(gpsFolder_->text());
    // The edit text is compared in its slash-added form. An untouched empty field gives "" == ""
    // and keeps the empty stored key.
    if (gpsFolder != setting_.GpsBackupFolder()) {
        setting_.SaveGpsBackupFolder(gpsFolder);
    }
    setting_.SaveGpsType(gpsType_->currentIndex() == 1 ? 1 : 0);
    const QString outputFolder = WithSlash(outputFolder_->text());
    if (outputFolder != setting_.OutputFolder()) {
        setting_.SaveOutputFolder(outputFolder);
    }
    WriteTrackWindow();

    const int language = language_->currentIndex();
    // Index -1, when no language is selected, never counts as a change.
    const bool languageChanged = language >= 0 && language != openedLanguage_;
    // Cancelling the restart prompt returns before QDialog::accept. The dialog stays open, the
    // language is not switched, and the speed unit is not saved.
    if (languageChanged || SelectedMapType() != openedMapType_) {
        if (CDlgMsgTip::Ask(this, UiText(kTextRestart), CDlgMsgTip::kKindOkCancel) !=
            CDlgMsgTip::kOk) {
            return;
        }
        if (languageChanged) {
            languages_.SetCurrentLanguage(language);
        }
        // Emitted before the speed unit is saved and before the dialog closes.
        emit restartRequested();
    }

    // Index 1 maps to unit 2 and index 0 to unit 1. The unit is saved and signalled only when it
    // differs from the stored one.
    const int unit = speedUnit_->currentIndex() == 1 ? 2 : 1;
    if (unit != setting_.Read(keys::kSpeedUnit)) {
        setting_.SaveSpeedUnit(unit);
        emit speedUnitChanged(unit);
    }
    // Closes the dialog with the Accepted result once every write above has run.
    QDialog::accept();
}

}  // namespace tv
