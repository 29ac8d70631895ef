#pragma once

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <vector>

#include "TrackLoader.h"
#include "map.h"

#include "MapHost.h"

class QAction;

// A window to look at the map engine: opens an NMEA track, plays the vehicle along it, and
// switches the tile source or map type.
class DemoWindow : public QMainWindow {
    Q_OBJECT
  public:
    DemoWindow(QString source, int mapType, QWidget* parent = nullptr);
    ~DemoWindow() override;
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    // Starts loading a track; it plays from the start once read.
    void LoadTrack(const QString& path);

  private:
    void OpenMap();
    void CloseMap();
    void ChooseSource(int index);
    void Step();
    void Restart();
    void OnTrackLoaded(const QString& path, const std::vector<TrackLoader::Fix>& fixes);
    void ShowFix(const TrackLoader::Fix& fix);
    static void OnMarker(intptr_t user, const wchar_t* text, int32_t event, int32_t id,
                         intptr_t arg);

    // Children of the window, destroyed before it.
    MapHost host_;
    QComboBox sources_;
    QComboBox rate_;
    QLabel status_;
    QAction* play_ = nullptr;    // owned by the tool bar
    QAction* follow_ = nullptr;  // owned by the tool bar
    QTimer timer_;
    TrackLoader loader_;

    MAP_HANDLE map_ = nullptr;
    int32_t track_ = -1;
    bool vehicle_ = false;
    QString source_;
    int mapType_ = 0;
    std::vector<TrackLoader::Fix> fixes_;
    size_t next_ = 0;
    double lastLon_ = 113.9342806;
    double lastLat_ = 22.5533389;
};
