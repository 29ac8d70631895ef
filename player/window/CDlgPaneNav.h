#pragma once

#include <QWidget>

class QTabWidget;

namespace tv {

// The navigation pane on the right: the recording list, the map and the converted-file list as
// tabs along its bottom edge.
class CDlgPaneNav : public QWidget {
    Q_OBJECT
  public:
    explicit CDlgPaneNav(QWidget* parent);

    QTabWidget* Tabs() const { return tabs_; }
    // Puts the map pane in place of the map tab's empty page.
    void SetMapPage(QWidget* page);
    // Relabels the tabs in the current language.
    void Relabel();

  public slots:
    // A channel's file has ended: the active file list moves on (filled by the file lists).
    void onChannelEnded(int channel);

  signals:
    void channelEndedForList(int channel);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTabWidget* tabs_;
};

}  // namespace tv
