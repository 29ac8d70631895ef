#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace tv {

// What the two printed pages show, gathered from the snapshot page and the notes dialog.
struct PrintSheet {
    QString title;       // page 1
    QString notesTitle;  // page 2
    QString driverLine;
    QString speedLine;
    int lineHeight = 0;    // screen pixels of the driver line
    QStringList captures;  // BMP files, in grid order (missing files print black)
    QString mapCapture;    // BMP file of the map (empty: none)
    int mapHeight = 0;     // screen pixels of the map
    QString picture;       // BMP file of the chosen capture
    QSize pictureBox;      // screen size of the notes dialog's picture box
    QStringList noteLines;
    double screenDpiX = 96;
    double screenDpiY = 96;
};

}  // namespace tv
