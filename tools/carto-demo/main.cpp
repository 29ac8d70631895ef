// carto-demo: the map engine with a vehicle driving an NMEA track.
#include <QApplication>
#include <optional>
#include <string>

#include "DemoWindow.h"
#include "cli/ExitCode.h"
#include "cli/Program.h"
#include "gpssavefile.h"
#include "map.h"

namespace {

// Printed by -h through cli::Program; the exit codes it lists are the ones main returns.
constexpr const char* kHelp =
    "Usage: carto-demo [options] [TRACK.txt]\n"
    "Shows the map engine with a vehicle driving an NMEA track file. Needs an X display.\n\n"
    "Options:\n"
    "  --source SOURCE  the tile source: default, an MBTiles file, a tile folder or a URL\n"
    "                   template (default: default)\n"
    "  --type N         the map type, 0-3 (default 0)\n"
    "  --play           start driving at once\n"
    "  -h, --help       this text\n"
    "      --version    the version of carto-demo\n\n"
    "Exit codes: 0 done, 1 no display, 3 wrong command line.\n";

}  // namespace

// Help, version and a wrong command line are answered before Qt looks for a display.
int main(int argc, char** argv) {
    const cli::Program program("carto-demo", kHelp);
    std::optional<cli::Arguments> args;
    // --play is the only switch, and --source and --type take values; Start returns a code after
    // help, version or a wrong command line, and sets args otherwise.
    if (const auto code = program.Start(argc, argv, {"--play"}, {"--source", "--type"}, args)) {
        return *code;
    }
    std::string error;
    // An absent --type gives 0; a value outside 0..3, such as 5, sets error and is refused below.
    const auto type = static_cast<int>(args->Number("--type", 0, 3, error).value_or(0));
    if (!error.empty()) {
        return program.UsageError(error);
    }
    if (args->Positional().size() > 1) {
        return program.UsageError("takes one TRACK file at most");
    }
    // DISPLAY is checked only when no platform was chosen, and then xcb is forced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            return program.Fail("no X display (DISPLAY is not set)", cli::kExitUnreadable);
        }
    }
    // Qt takes its own options (-platform, ...) from the arguments it is given; ours are read.
    int qtArgc = 1;
    // qtArgc lives until main returns, as QApplication keeps a reference to it.
    QApplication app(qtArgc, argv);
    MAP_Initialize();
    GPSSAVEFILE_Initialize();
    int result = 0;
    {
        // The window is scoped so it is destroyed before the libraries are uninitialized below.
        DemoWindow window(QString::fromStdString(args->Value("--source").value_or("default")),
                          type);
        if (!args->Positional().empty()) {
            window.LoadTrack(QString::fromLocal8Bit(args->Positional().front().c_str()));
        }
        window.show();
        if (args->Has("--play")) {
            // Queued so the play action is checked only once the event loop runs; if no child
            // action is named play, nothing happens.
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
    // Shut down in the reverse order of initialization.
    GPSSAVEFILE_UnInitialize();
    MAP_UnInitialize();
    return result;
}
