// carto-demo [--source <default|file.mbtiles|folder|url template>] [--type N] [--play]
//             [track.nmea]
#include <QApplication>
#include <QCommandLineParser>
#include <memory>

#include "DemoWindow.h"
#include "gpssavefile.h"
#include "map.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the map engine with a GPS track."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"),
                                    QStringLiteral("Tile source: default, an MBTiles file, a tile "
                                                   "folder or a URL template."),
                                    QStringLiteral("source"), QStringLiteral("default"));
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("Map type number."),
                                  QStringLiteral("type"), QStringLiteral("0"));
    const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Start playing at once."));
    parser.addOption(source);
    parser.addOption(type);
    parser.addOption(play);
    parser.addPositionalArgument(QStringLiteral("track"), QStringLiteral("NMEA text file."));
    parser.process(app);

    MAP_Initialize();
    GPSSAVEFILE_Initialize();
    int result = 0;
    {
        DemoWindow window(parser.value(source), parser.value(type).toInt());
        if (!parser.positionalArguments().isEmpty()) {
            window.LoadTrack(parser.positionalArguments().front());
        }
        window.show();
        if (parser.isSet(play)) {
            QMetaObject::invokeMethod(
                &window,
                [&window] {
                    if (auto* action = window.findChild<QAction*>(QStringLiteral("play"))) {
                        action->setChecked(true);
                    }
                },
                Qt::QueuedConnection);
        }
        result = QApplication::exec();
    }
    GPSSAVEFILE_UnInitialize();
    MAP_UnInitialize();
    return result;
}
