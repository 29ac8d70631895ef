// Draws the images that ship in the program folder.
// Usage: tarnview-theme PROGRAM_FOLDER ICON_FOLDER ICON_SVG

#include <QCoreApplication>
#include <cstdio>

#include "ThemeWriter.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER ICON_FOLDER ICON_SVG\n", argv[0]);
        return 2;
    }
    tv::ThemeWriter writer(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                           QString::fromLocal8Bit(argv[3]));
    return writer.WriteAll() ? 0 : 1;
}
