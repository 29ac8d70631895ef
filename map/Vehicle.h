#pragma once

#include <QColor>
#include <QPainter>
#include <QString>
#include <QTextDocument>
#include <memory>

#include "map/MapViewport.h"

namespace tv::carto {

// The one vehicle of a map: its marker (a disc with an arrow for the course sector), its label
// and, while it is selected, its rich-text tip.
class Vehicle {
  public:
    static constexpr int kRadius = 10;
    static constexpr int kMaxTipChars = 8192;
    static QColor BodyColor() { return {0xd0, 0x10, 0x70}; }

    bool Exists() const { return exists_; }
    void Insert() { exists_ = true; }
    void SetName(const QString& name) { name_ = name; }
    void Select() { selected_ = true; }
    void Update(LonLat position, int sector, const QString& speed, const QString& tip);

    bool HasPosition() const { return hasPosition_; }
    LonLat Position() const { return position_; }
    int Sector() const { return sector_; }
    QString Name() const { return name_; }
    QString Speed() const { return speed_; }
    bool IsSelected() const { return selected_; }
    // The tip as the engine lays it out (plain text of the rich text), for checks and tooltips.
    QString TipText() const;

    void Paint(QPainter& painter, const MapViewport& view) const;

  private:
    void PaintMarker(QPainter& painter, QPointF at) const;
    void PaintLabel(QPainter& painter, QPointF at) const;
    void PaintTip(QPainter& painter, QPointF at, QSize window) const;

    bool exists_ = false;
    bool selected_ = false;
    bool hasPosition_ = false;
    LonLat position_;
    int sector_ = 0;
    QString name_;
    QString speed_;
    std::unique_ptr<QTextDocument> tip_;
};

}  // namespace tv::carto
