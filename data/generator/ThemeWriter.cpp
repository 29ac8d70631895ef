/*
 * Writes the player's theme images to disk. WriteAll draws every control-bar button in four
 * states, the progress and sound bars, the video background and tip, the timeline marker and track
 * buttons, the time-axis slider pieces in two folders, the zoom cursors and the application icons.
 * Each writer paints into a Canvas image and hands it to Save, which joins the path under the
 * program or icon folder, creates missing folders and takes the format from the extension. After a
 * failed Save every writer keeps going and folds the result into its ok flag, so the remaining
 * files are still written but false comes back.
 */
#include "ThemeWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <utility>

namespace tv {

namespace {

using Glyph = GlyphPainter::Glyph;

// Control bar: light grey, as the bar's labels are drawn on.
const QColor kBar(0xF0, 0xF0, 0xF0);
// kInk is the glyph colour on the light bar. kAccent and kAccentDark tint the hover and pressed
// states, the bars, the knob rings and the tip.
const QColor kInk(0x3C, 0x3C, 0x3C);
const QColor kAccent(0x1E, 0x6F, 0xD9);
const QColor kAccentDark(0x13, 0x51, 0x9F);
// Timeline: dark.
const QColor kDark(0x20, 0x20, 0x20);

// Pairs a file-name stem with the glyph drawn on it.
struct ButtonImage {
    const char* word;
    Glyph glyph;
};

// The stems are used verbatim in the file names, and each yields four state images through
// WriteButton.
constexpr ButtonImage kBarButtons[] = {
    {"play", Glyph::Play},
    {"pause", Glyph::Pause},
    {"stop", Glyph::Stop},
    {"full", Glyph::FullScreen},
    {"snap", Glyph::Camera},
    {"frame_foward", Glyph::NextPeriod},
    {"frame_back", Glyph::PreviousPeriod},
    {"efficient", Glyph::Efficient},
    {"left_right", Glyph::MirrorLeftRight},
    {"up_down", Glyph::MirrorUpDown},
    {"mosaic", Glyph::Mosaic},
    {"plus", Glyph::ZoomIn},
    {"less", Glyph::ZoomOut},
    {"backward", Glyph::Backward},
    {"forward", Glyph::Forward},
    {"fast_foward", Glyph::Faster},
    {"fast_back", Glyph::Slower},
    {"pip", Glyph::PictureInPicture},
    {"play_sound", Glyph::SoundOn},
    {"stop_sound", Glyph::SoundOff},
    {"voice", Glyph::Voice},
};

QImage Canvas(QSize size, QColor fill) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Every pixel starts as the fill colour, which may be fully transparent.
    image.fill(fill);
    return image;
}

// A rounded bar of the given colour on a background, for track images.
QImage Bar(QSize size, QColor fill, QColor background) {
    QImage image = Canvas(size, background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A corner radius of half the height gives fully round ends, e.g. 4 pixels on an 8-pixel bar.
    double r = size.height() / 2.0;
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), r, r);
    return image;
}

QImage Knob(int diameter, QColor fill, QColor ring, QColor background) {
    QImage image = Canvas(QSize(diameter, diameter), background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(fill);
    // The 1-pixel inset keeps the 1.5-wide ring inside the image.
    p.drawEllipse(QRectF(1, 1, diameter - 2, diameter - 2));
    return image;
}

}  // namespace

ThemeWriter::ThemeWriter(QString programFolder, QString iconFolder, QString iconSvg)
    : programFolder_(std::move(programFolder)),
      iconFolder_(std::move(iconFolder)),
      iconSvg_(std::move(iconSvg)) {}

bool ThemeWriter::Save(const QImage& image, const QString& relativePath, const QString& base) {
    // relativePath is joined under base with '/'. In this file, base is programFolder_ or
    // iconFolder_.
    QString path = base + QLatin1Char('/') + relativePath;
    // Creates any missing parent folders; the result is not checked, and a folder that could not
    // be made shows up as a write failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path);
    // JPEG files get quality 95; other formats keep the writer's default.
    if (path.endsWith(QLatin1String(".jpg"))) {
        writer.setQuality(95);
    }
    QImage out = image;
    // The writer picks the format from the extension, and only PNG keeps the image in its drawn
    // format with alpha.
    if (!path.endsWith(QLatin1String(".png"))) {
        out = image.convertToFormat(QImage::Format_RGB32);  // no alpha in BMP and JPEG
    }
    if (!writer.write(out)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

QImage ThemeWriter::Button(Glyph glyph, QSize size, const ButtonLook& look) {
    QImage image = Canvas(size, look.background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // An invalid QColor, as in the looks built with QColor(), means no border.
    if (look.border.isValid()) {
        p.setPen(QPen(look.border, 1.0));
        p.setBrush(Qt::NoBrush);
        // The half-pixel offset puts the 1-pixel line on pixel centres, with the whole rectangle
        // inside the image.
        p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), 4, 4);
    }
    // The glyph gets a centred square of 70% of the shorter side; 32 x 32 gives a 22.4 square at
    // 4.8,4.8.
    double side = std::min(size.width(), size.height()) * 0.7;
    QRectF target((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
    GlyphPainter::Draw(p, glyph, target, look.glyph);
    return image;
}

bool ThemeWriter::WriteButton(const QString& folder, const QString& word, Glyph glyph, QSize size,
                              bool dark) {
    // normal, over (hover), focus (pressed), disable
    const ButtonLook light[] = {{kBar, kInk, QColor()},
                                {QColor(0xDD, 0xE8, 0xF5), kAccent, QColor(0xA9, 0xC4, 0xE8)},
                                {QColor(0xC5, 0xD7, 0xEE), kAccentDark, kAccent},
                                {kBar, QColor(0xB4, 0xB4, 0xB4), QColor()}};
    const ButtonLook darkLooks[] = {
        {QColor(0x2B, 0x2B, 0x2B), QColor(0xCF, 0xCF, 0xCF), QColor(0x58, 0x58, 0x58)},
        {QColor(0x3A, 0x3A, 0x3A), Qt::white, QColor(0x7F, 0x7F, 0x7F)},
        {kAccentDark, Qt::white, kAccent},
        {QColor(0x2B, 0x2B, 0x2B), QColor(0x60, 0x60, 0x60), QColor(0x40, 0x40, 0x40)}};
    // The dark looks serve the timeline's track buttons, and the light ones the control-bar
    // buttons.
    const ButtonLook* looks = dark ? darkLooks : light;
    const char* suffixes[] = {"_normal.jpg", "_over.jpg", "_focus.jpg", "_disable.jpg"};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        QImage image = Button(glyph, size, looks[i]);
        // Save comes before && ok, so every state is still written after an earlier failure.
        ok = Save(image, folder + word + QLatin1String(suffixes[i]), programFolder_) && ok;
        if (word == QLatin1String("play") && i == 2) {
            // The play button's pressed image has always been looked up by this name.
            ok = Save(image, folder + QStringLiteral("play_foucs.jpg"), programFolder_) && ok;
        }
    }
    return ok;
}

bool ThemeWriter::WriteBars(const QString& folder) {
    bool ok = true;
    // The progress and sound pieces are BMP, so they have no alpha: the bar ends and the knob
    // corners show kBar instead.
    ok = Save(Bar(QSize(64, 8), kAccent, kBar), folder + "progress_sel.bmp", programFolder_) && ok;
    ok = Save(Knob(14, Qt::white, kAccent, kBar), folder + "progress_thumb.bmp", programFolder_) &&
         ok;
    ok = Save(Bar(QSize(64, 6), kAccent, kBar), folder + "slider_sound_sel.bmp", programFolder_) &&
         ok;
    ok = Save(Bar(QSize(64, 6), QColor(0xC8, 0xC8, 0xC8), kBar), folder + "slider_sound.bmp",
              programFolder_) &&
         ok;
    ok = Save(Knob(12, Qt::white, kAccent, kBar), folder + "slider_sound_thumb.bmp",
              programFolder_) &&
         ok;
    return ok;
}

bool ThemeWriter::WriteSliderImages(const QString& folder) {
    // The time-axis slider: 10 pixels high on the dark timeline; track ends 5 pixels, thumb
    // ends 5 and 6 pixels, the middles stretched between them.
    const int h = 10;
    const QColor track(0x3A, 0x3A, 0x3A);
    const QColor thumb(0xB8, 0xC8, 0xDA);
    // Draws one end piece. The rectangle is 2r wider than the piece, so a 5-pixel left end draws a
    // 15-wide shape from 0 and only its left arc of radius 5 falls inside.
    auto end = [&](int width, bool left, QColor fill, QColor background) {
        QImage image = Canvas(QSize(width, h), background);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        double r = h / 2.0;
        // A rounded end: the rounded rectangle reaches past the image on the open side.
        QRectF shape = left ? QRectF(0, 0, width + 2 * r, h) : QRectF(-2 * r, 0, width + 2 * r, h);
        p.drawRoundedRect(shape, r, r);
        return image;
    };
    const QColor clear(0, 0, 0, 0);
    bool ok = true;
    // Track pieces are JPEG on kDark. Thumb pieces are PNG on a transparent background, so
    // whatever lies beneath shows round their rounded ends.
    ok = Save(end(5, true, track, kDark), folder + "slider_bk_left.jpg", programFolder_) && ok;
    ok = Save(Canvas(QSize(16, h), track), folder + "slider_bk_mid.jpg", programFolder_) && ok;
    ok = Save(end(5, false, track, kDark), folder + "slider_bk_right.jpg", programFolder_) && ok;
    ok = Save(end(5, true, thumb, clear), folder + "slider_thumb_left.png", programFolder_) && ok;
    ok = Save(Canvas(QSize(16, h), thumb), folder + "slider_thumb_mid.png", programFolder_) && ok;
    // The right thumb end is 6 pixels wide, one more than the other ends.
    ok = Save(end(6, false, thumb, clear), folder + "slider_thumb_right.png", programFolder_) && ok;
    return ok;
}

bool ThemeWriter::WriteBackground(const QString& folder) {
    // The channel windows without a picture: dark, with a faint camera.
    QImage image = Canvas(QSize(704, 576), Qt::black);
    {
        QPainter p(&image);
        // The glow fades from the centre of the 704 x 576 image out to radius 460.
        QRadialGradient glow(QPointF(352, 288), 460);
        glow.setColorAt(0, QColor(0x2E, 0x32, 0x38));
        glow.setColorAt(1, QColor(0x14, 0x15, 0x17));
        p.fillRect(image.rect(), glow);
        // The 120-unit square at 292,228 is centred on 352,288, the image centre.
        GlyphPainter::Draw(p, Glyph::Camera, QRectF(292, 228, 120, 120), QColor(0x44, 0x49, 0x50));
    }
    bool ok = Save(image, folder + "video_bk.jpg", programFolder_);

    // The tip keeps its transparent background because it is saved as PNG.
    QImage tip = Canvas(QSize(48, 48), QColor(0, 0, 0, 0));
    {
        QPainter p(&tip);
        GlyphPainter::Draw(p, Glyph::Info, QRectF(0, 0, 48, 48), kAccent);
    }
    // Save comes before && ok, so the tip is written even if the background failed.
    return Save(tip, folder + "msg_tip.png", programFolder_) && ok;
}

bool ThemeWriter::WriteMarkers(const QString& folder) {
    // The timeline's position marker: a downward pointer over a thin line.
    QImage marker = Canvas(QSize(11, 16), QColor(0, 0, 0, 0));
    {
        QPainter p(&marker);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor red(0xF0, 0x4A, 0x3E);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        // An 11 x 16 marker: a pentagon pointing down to 5.5,10, with a 1.5-wide stem from y 9 to
        // the bottom edge, also centred on x 5.5.
        p.drawPolygon(QPolygonF({{0.5, 0.5}, {10.5, 0.5}, {10.5, 5}, {5.5, 10}, {0.5, 5}}));
        p.fillRect(QRectF(4.75, 9, 1.5, 7), red);
    }
    bool ok = Save(marker, folder + "curve/time_scale_thumb.png", programFolder_);
    // The track zoom buttons use the dark looks at 28 x 21 and go into the theme folder itself.
    ok = WriteButton(folder, QStringLiteral("track_plus"), Glyph::Plus, QSize(28, 21), true) && ok;
    ok = WriteButton(folder, QStringLiteral("track_less"), Glyph::Minus, QSize(28, 21), true) && ok;
    return ok;
}

bool ThemeWriter::WriteCursors() {
    // Cursors of the click-zoom modes (hot spot at the lens centre, 13,13).
    bool ok = true;
    // These paths lie under Theme/Common, directly below the program folder.
    for (auto [name, glyph] : {std::pair{"Theme/Common/zoom_in.png", Glyph::ZoomIn},
                               std::pair{"Theme/Common/zoom_out.png", Glyph::ZoomOut}}) {
        QImage image = Canvas(QSize(32, 32), QColor(0, 0, 0, 0));
        QPainter p(&image);
        // A white halo keeps the cursor visible on dark pictures.
        QImage halo = Canvas(QSize(32, 32), QColor(0, 0, 0, 0));
        {
            QPainter h(&halo);
            // The glyph is drawn in white at the nine one-pixel offsets round its place, which
            // thickens it by a pixel on each side. The black glyph drawn unshifted on top then
            // leaves a white outline.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    GlyphPainter::Draw(h, glyph, QRectF(dx, dy, 32, 32), Qt::white);
                }
            }
        }
        p.drawImage(0, 0, halo);
        GlyphPainter::Draw(p, glyph, QRectF(0, 0, 32, 32), Qt::black);
        // The painter is ended before the image is saved, so all drawing has been done on it.
        p.end();
        ok = Save(image, QString::fromLatin1(name), programFolder_) && ok;
    }
    return ok;
}

bool ThemeWriter::WriteIcons() {
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // A new reader for each size. setScaledSize has the SVG rendered directly at size x size
        // rather than a bitmap being scaled.
        QImageReader reader(iconSvg_);
        reader.setScaledSize(QSize(size, size));
        QImage icon = reader.read();
        if (icon.isNull()) {
            std::fprintf(stderr, "cannot render %s: %s\n", qPrintable(iconSvg_),
                         qPrintable(reader.errorString()));
            // A render failure returns false at once, and the sizes still to come are not written.
            return false;
        }
        // %1 appears twice and arg fills both, e.g. hicolor/48x48/apps/tarnview.png.
        QString name = QStringLiteral("hicolor/%1x%1/apps/tarnview.png").arg(size);
        ok = Save(icon, name, iconFolder_) && ok;
        if (size == 128) {
            // The 128-pixel render is also saved as the logo under the program folder.
            ok = Save(icon, QStringLiteral("Theme/Logo/logo.png"), programFolder_) && ok;
        }
    }
    return ok;
}

bool ThemeWriter::WriteAll() {
    const QString theme = QStringLiteral("Theme/Default/");
    bool ok = true;
    // Every bar button is 32 x 32 and uses the light looks.
    for (const ButtonImage& button : kBarButtons) {
        ok = WriteButton(theme, QString::fromLatin1(button.word), button.glyph, QSize(32, 32),
                         false) &&
             ok;
    }
    ok = WriteBars(theme) && ok;
    ok = WriteBackground(theme) && ok;
    ok = WriteMarkers(theme) && ok;
    // The time-axis slider images: in Theme/slider/, and under the theme folder as well, where
    // the time axis looks for them.
    ok = WriteSliderImages(QStringLiteral("Theme/slider/")) && ok;
    ok = WriteSliderImages(theme + QStringLiteral("slider/")) && ok;
    ok = WriteCursors() && ok;
    ok = WriteIcons() && ok;
    return ok;
}

}  // namespace tv
