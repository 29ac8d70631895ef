#pragma once

#include <QImage>
#include <QString>

#include <array>

#include "player/widgets/CWndPickerSlider.h"

namespace tv {

// The slider drawn from images: the track and the thumb each from a left end, a middle that is
// stretched and a right end. A part whose three images are not all loaded is not drawn.
class CWndSliderEx : public CWndPickerSlider {
    Q_OBJECT
  public:
    static constexpr int kTrackEnd = 5;
    static constexpr int kThumbLeft = 5;
    static constexpr int kThumbRight = 6;

    explicit CWndSliderEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // Full paths: left end, middle, right end. True when all three loaded.
    bool SetTrackImages(const QString& left, const QString& middle, const QString& right);
    bool SetThumbImages(const QString& left, const QString& middle, const QString& right);

  protected:
    void DrawTrack(QPainter& painter) override;
    void DrawThumb(QPainter& painter, const QRect& thumb) override;

  private:
    using Parts = std::array<QImage, 3>;
    static bool Load(Parts& parts, const QString& left, const QString& middle,
                     const QString& right);
    void DrawParts(QPainter& painter, const Parts& parts, const QRect& rect, int leftLength,
                   int rightLength) const;

    Parts track_;
    Parts thumb_;
};

}  // namespace tv
