#pragma once

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "player/map/CGMap.h"
#include "player/models/Block28.h"
#include "player/models/GpsBlock.h"

class QPushButton;

namespace tv {

class CSetting;

// The map of the navigation pane: the engine's map in a host window above an "Export GPS Data"
// button. Each GPS position of the playing recording moves the vehicle, extends its track inside
// the track's time window, recentres the map and is kept as the next start's centre.
class CDlgMap : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kButtonStrip = 25;
    static constexpr int kButtonRight = 200;
    static constexpr int kButtonWidth = 170;
    static constexpr int kLoadPollMs = 200;

    // What the main window knows of the playback besides the position.
    struct Playback {
        QByteArray terminalInfo;  // 100 bytes: vehicle name at 0, second tip line at 20
        Block28 status{};
        bool statusValid = false;
        quint64 clockUs = 0;  // the play time, microseconds since 1970 (0: nothing plays)
    };

    CDlgMap(CSetting& setting, QWidget* parent);
    ~CDlgMap() override;

    CGMap& Map() { return map_; }
    QWidget* Host() const { return host_; }
    bool LoadPolling() const { return loadTimer_.isActive(); }
    // The texts of the last position shown (empty before the first).
    const QString& LastSpeedText() const { return lastSpeedText_; }
    const QString& LastTip() const { return lastTip_; }
    int LastSector() const { return lastSector_; }
    int PositionsShown() const { return shown_; }
    void Relabel();

    // The track window of the settings: every time when "TIMESHOW" is 0.
    static bool InTrackWindow(qint64 seconds, int timeShow, qint64 begin, qint64 end);

  public slots:
    void showPosition(const tv::GpsBlock& block, const tv::CDlgMap::Playback& playback);
    // Playback closed: the track goes.
    void playbackClosed();
    // What the engine's map-type picker chose.
    void mapTypeChosen(int type);

  signals:
    // "KML" or "TXT" of the export button's menu: export the play set (2 KML, 4 text).
    void exportRequested(int format);
    // The map type changed: the settings are saved and the program should restart.
    void restartRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OpenMap();
    void OnLoadPoll();
    void OnExportButton();

    CSetting& setting_;
    QWidget* host_;
    QPushButton* export_;
    CGMap map_;
    QTimer loadTimer_;
    QString lastSpeedText_;
    QString lastTip_;
    int lastSector_ = -1;
    int shown_ = 0;
};

}  // namespace tv

Q_DECLARE_METATYPE(tv::CDlgMap::Playback)
