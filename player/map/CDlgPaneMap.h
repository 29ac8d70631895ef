#pragma once

#include <QWidget>

namespace tv {

class CDlgMap;
class CSetting;

// The map page of the navigation pane: the map dialog, always filling the page.
class CDlgPaneMap : public QWidget {
    Q_OBJECT
  public:
    CDlgPaneMap(CSetting& setting, QWidget* parent);

    CDlgMap* Map() const { return map_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    CDlgMap* map_;
};

}  // namespace tv
