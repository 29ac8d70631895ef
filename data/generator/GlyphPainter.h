#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace tv {

// Flat symbols of the player's buttons, drawn with QPainter in a 24 x 24 design grid scaled into
// the target rectangle.
class GlyphPainter {
  public:
    enum class Glyph {
        Play,
        Pause,
        Stop,
        FullScreen,
        Camera,
        NextPeriod,
        PreviousPeriod,
        Efficient,
        MirrorLeftRight,
        MirrorUpDown,
        Mosaic,
        ZoomIn,
        ZoomOut,
        Backward,
        Forward,
        Faster,
        Slower,
        PictureInPicture,
        SoundOn,
        SoundOff,
        Voice,
        Plus,
        Minus,
        Info,
    };

    static void Draw(QPainter& painter, Glyph glyph, const QRectF& target, const QColor& colour);

  private:
    static void DrawInGrid(QPainter& painter, Glyph glyph, const QColor& colour);
};

}  // namespace tv
