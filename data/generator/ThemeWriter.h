#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "GlyphPainter.h"

namespace tv {

// Writes every image the program folder ships: the theme's buttons and bars, the channel
// windows' background, the slider and marker images, cursors, the logo, and the application
// icon in the sizes desktops ask for.
class ThemeWriter {
  public:
    // programFolder: where Theme/ goes; iconFolder: where hicolor/ goes; iconSvg: the icon.
    ThemeWriter(QString programFolder, QString iconFolder, QString iconSvg);

    // False (with a message on standard error) when a file could not be written.
    bool WriteAll();

  private:
    struct ButtonLook {
        QColor background;
        QColor glyph;
        QColor border;
    };

    bool Save(const QImage& image, const QString& relativePath, const QString& base);
    bool WriteButton(const QString& folder, const QString& word, GlyphPainter::Glyph glyph,
                     QSize size, bool dark);
    bool WriteBars(const QString& folder);
    bool WriteSliderImages(const QString& folder);
    bool WriteBackground(const QString& folder);
    bool WriteMarkers(const QString& folder);
    bool WriteCursors();
    bool WriteIcons();

    static QImage Button(GlyphPainter::Glyph glyph, QSize size, const ButtonLook& look);

    QString programFolder_;
    QString iconFolder_;
    QString iconSvg_;
};

}  // namespace tv
