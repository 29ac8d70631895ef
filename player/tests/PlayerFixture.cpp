/*
 * Gives each GUI test program a private temporary root for its XDG config, data and runtime
 * folders, and builds the recorder card once by running mkcard. It also starts the player with
 * program folders inside that root. PrepareEnvironment must run first, before the QApplication
 * exists, because Root() and every path built on it is empty until then. The card is written
 * lazily on the first period request. The polling helper and the raw X11 helpers serve the tests'
 * waits, screenshots and window lookups.
 */
#include "PlayerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <stdexcept>

#include "player/app/ProgramFolders.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tv::test {

namespace {

// A function-local static shared by every fixture function; it stays empty until
// PrepareEnvironment fills it.
QString& RootFolder() {
    static QString root;
    return root;
}

}  // namespace

void PlayerFixture::PrepareEnvironment() {
    // mkdtemp replaces the XXXXXX in the buffer in place, so the buffer holds the created folder's
    // name afterwards.
    QByteArray pattern = QDir::tempPath().toUtf8() + "/tarnview-gui-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    RootFolder() = QString::fromUtf8(pattern);
    const QDir root(RootFolder());
    for (const char* sub : {"config", "data", "run"}) {
        root.mkpath(QLatin1String(sub));
    }
    // The runtime folder is limited to its owner, the 0700 mode expected of an XDG runtime
    // directory, which Qt warns about otherwise.
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("run")).toUtf8().constData(), 1);
    // Forces the X11 platform, because Grab and WindowsNamed read windows through Xlib.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

QString PlayerFixture::Root() {
    return RootFolder();
}
QString PlayerFixture::DistFolder() {
    return QStringLiteral(TARNVIEW_DIST_DIR "/");
}
QString PlayerFixture::ConfigHome() {
    return Root() + QStringLiteral("/config/");
}

const QString& PlayerFixture::Card() {
    // The static initializer runs mkcard once per process, on the first call. If it throws, the
    // initialization is retried on the next call. Failing to finish within 120 s or a nonzero exit
    // code raises an exception.
    static const QString card = [] {
        const QString folder = Root() + QStringLiteral("/card");
        QProcess mkcard;
        mkcard.start(
            DistFolder() + QStringLiteral("mkcard"),
            {QStringLiteral("--quiet"), QStringLiteral("--seconds"), QStringLiteral("12"), folder});
        if (!mkcard.waitForFinished(120000) || mkcard.exitCode() != 0) {
            throw std::runtime_error("mkcard failed");
        }
        return folder;
    }();
    return card;
}

QStringList PlayerFixture::FirstPeriod() {
    const QString day = Card() + QStringLiteral("/2026-03-14/");
    return {day + QStringLiteral("1_20260314-081500_1025h.avi"),
            day + QStringLiteral("2_20260314-081501_1025h.avi"),
            day + QStringLiteral("3_20260314-081502_1025h.avi"),
            day + QStringLiteral("4_20260314-081503_1025h.avi")};
}

QList<PeriodFile> PlayerFixture::FirstPeriodFiles() {
    QList<PeriodFile> files;
    int channel = 0;
    for (const QString& path : FirstPeriod()) {
        // Channel numbers follow list order, so the first file goes to channel 0 and the fourth to
        // channel 3.
        files.push_back(PeriodFile{path, channel++, 0});
    }
    return files;
}

QStringList PlayerFixture::ProtectedPeriod() {
    const QString day = Card() + QStringLiteral("/20260315_1/");
    return {day + QStringLiteral("1_20260315-101000_1025h.avi"),
            day + QStringLiteral("2_20260315-101001_1025h.avi")};
}

void PlayerFixture::ForgetUser() {
    // Removes the whole config home, settings and saved password included, then recreates it
    // empty.
    QDir(ConfigHome()).removeRecursively();
    QDir().mkpath(ConfigHome());
}

bool PlayerFixture::UseTestOutputFolder() {
    ForgetUser();
    QDir().mkpath(Root() + QStringLiteral("/output"));
    QDir().mkpath(ConfigHome() + QStringLiteral("tarnview"));
    QFile settings(ConfigHome() + QStringLiteral("tarnview/Tarnview.ini"));
    // WriteOnly truncates, so any INI left by an earlier test is replaced by one holding only the
    // [CONFIG] PATH line. The result is false if the file cannot be opened or nothing was written.
    if (!settings.open(QIODevice::WriteOnly)) {
        return false;
    }
    return settings.write("[CONFIG]\nPATH=" + Root().toUtf8() + "/output/\n") > 0;
}

std::unique_ptr<CPlayerApp> PlayerFixture::Start(const QStringList& arguments) {
    const QString dist = DistFolder();
    const QString root = Root();
    ProgramFolders folders(dist + QStringLiteral("tarnview"), dist, ConfigHome(),
                           root + QStringLiteral("/data/"), root + QStringLiteral("/run"));
    auto app = std::make_unique<CPlayerApp>(folders);
    // The program's own path is put first, as in a real argv, ahead of the test's arguments.
    app->Start(QStringList{dist + QStringLiteral("tarnview")} + arguments);
    return app;
}

// The condition is tested before any wait, so a condition that already holds returns at once
// without running events. Otherwise it polls every 20 ms while qWait processes events; with the
// default of 10000 ms it gives up after about ten seconds.
bool PlayerFixture::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// The root itself is tested first, then every descendant, since findChildren searches recursively,
// in Qt's child order. The first match wins, and a null root yields null.
QWidget* FindByName(QWidget* root, const QString& accessibleName) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->accessibleName() == accessibleName) {
        return root;
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->accessibleName() == accessibleName) {
            return child;
        }
    }
    return nullptr;
}

// Opens its own display connection on each call. It returns a null QImage when the display cannot
// be opened or the window is unmapped or empty. Each pixel's low 24 bits are copied with alpha
// forced to 0xFF, the layout QImage::Format_RGB32 expects.
QImage PlayerFixture::Grab(uintptr_t window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    XWindowAttributes attributes{};
    QImage result;
    if (XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0 &&
        attributes.map_state == IsViewable && attributes.width > 0 && attributes.height > 0) {
        XImage* image = XGetImage(display, static_cast<Window>(window), 0, 0,
                                  static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            result = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
            for (int y = 0; y < attributes.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
                for (int x = 0; x < attributes.width; ++x) {
                    line[x] =
                        0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return result;
}

// Top-level X windows whose name is the text; their process ids.
std::vector<long> PlayerFixture::WindowsNamed(const QString& name) {
    std::vector<long> pids;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return pids;
    }
    // Only the direct children of the root window are examined. The title is read as UTF8_STRING,
    // up to 1024 32-bit units. The process id is read as a CARDINAL, which Xlib returns in a long.
    // A window whose title matches but has no _NET_WM_PID adds nothing.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], netName, 0, 1024, False, utf8, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            const QString title =
                QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(items));
            XFree(data);
            data = nullptr;
            if (title == name &&
                XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data != nullptr) {
                pids.push_back(*reinterpret_cast<long*>(data));
                XFree(data);
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    XCloseDisplay(display);
    return pids;
}

}  // namespace tv::test
