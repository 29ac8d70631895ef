#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class CLangMgr;
class CNonePicker;
class CSetting;

// The system setup of the Tools menu: language, map type, GPS track and its time window, speed
// unit and the output folder. OK writes the settings in a fixed order; a change of language or
// map type asks, then asks the main window for a restart.
class CDlgSystemSetup : public QDialog {
    Q_OBJECT
  public:
    // Map type values of the two list items.
    static constexpr int kMapTypeBd = 3;
    static constexpr int kMapTypeStandard = 0;

    CDlgSystemSetup(CSetting& setting, CLangMgr& languages, QWidget* parent);

  signals:
    // The speed unit changed (1 km/h, 2 miles per hour).
    void speedUnitChanged(int unit);
    // The language or the map type changed and the user agreed to restart.
    void restartRequested();

  protected:
    void accept() override;

  private:
    void BuildControls();
    void LoadValues();
    void UpdateEnabled();
    void ChooseFolder(QLineEdit* edit);
    void OpenOutputFolder();
    int SelectedMapType() const;
    void WriteTrackWindow();

    CSetting& setting_;
    CLangMgr& languages_;
    int openedLanguage_ = -1;
    int openedMapType_ = 0;

    QComboBox* language_ = nullptr;
    QComboBox* mapType_ = nullptr;
    QComboBox* gpsType_ = nullptr;
    QComboBox* speedUnit_ = nullptr;
    QCheckBox* track_ = nullptr;
    QCheckBox* timeShow_ = nullptr;
    CNonePicker* beginDate_ = nullptr;
    CNonePicker* beginTime_ = nullptr;
    CNonePicker* endDate_ = nullptr;
    CNonePicker* endTime_ = nullptr;
    QLineEdit* gpsFolder_ = nullptr;
    QPushButton* gpsFolderButton_ = nullptr;
    QLineEdit* outputFolder_ = nullptr;
};

}  // namespace tv
