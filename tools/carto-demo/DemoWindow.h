#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <vector>

#include "NmeaReader.h"
#include "map.h"

class QComboBox;
class QLabel;
class QAction;
class MapHost;

// A window to look at the map engine: opens an NMEA track, plays the vehicle along it, and
// switches the tile source or map type.
class DemoWindow : public QMainWindow {
    Q_OBJECT
  public:
    DemoWindow(QString source, int mapType, QWidget* parent = nullptr);
    ~DemoWindow() override;
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    bool LoadTrack(const QString& path);

  private:
    void OpenMap();
    void CloseMap();
    void ChooseSource(int index);
    void Step();
    void Restart();
    void ShowFix(const NmeaReader::Fix& fix);
    static void OnMarker(intptr_t user, const wchar_t* text, int32_t event, int32_t id,
                         intptr_t arg);

    MapHost* host_ = nullptr;       // child
    QComboBox* sources_ = nullptr;  // child
    QComboBox* rate_ = nullptr;     // child
    QLabel* status_ = nullptr;      // child
    QAction* play_ = nullptr;       // child
    QAction* follow_ = nullptr;     // child
    QTimer timer_;

    MAP_HANDLE map_ = nullptr;
    int32_t track_ = -1;
    bool vehicle_ = false;
    QString source_;
    int mapType_ = 0;
    std::vector<NmeaReader::Fix> fixes_;
    size_t next_ = 0;
    double lastLon_ = 113.9342806;
    double lastLat_ = 22.5533389;
};
