#pragma once

#include <QObject>
#include <QString>

namespace tv {

class CAVPlayer;
class CDlgPaneFilelist;
class CPlayerDlg;
class CSetting;
class TrackInfoTabs;

// Puts the two file lists on the navigation pane and the timeline and curve tabs on the bottom
// pane, and routes their requests through the main window: the panes do not know each other.
// While a search runs the main window does not close.
class FileListRoutes : public QObject {
    Q_OBJECT
  public:
    FileListRoutes(CPlayerDlg& window, CAVPlayer& player, CSetting& setting,
                   const QString& themeFolder);

    CDlgPaneFilelist* Recordings() const { return recordings_; }
    CDlgPaneFilelist* Converted() const { return converted_; }
    TrackInfoTabs* Tabs() const { return tabs_; }
    CDlgPaneFilelist* Active() const { return active_; }
    void Relabel();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RouteList(CDlgPaneFilelist* list, bool recordingList);

    CPlayerDlg& window_;
    CAVPlayer& player_;
    CSetting& setting_;
    CDlgPaneFilelist* recordings_;
    CDlgPaneFilelist* converted_;
    TrackInfoTabs* tabs_;
    CDlgPaneFilelist* active_;
};

}  // namespace tv
