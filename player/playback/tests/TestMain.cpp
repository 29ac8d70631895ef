// The facade tests run a real QGuiApplication: on X when there is a display (xvfb-run), else
// off screen, where the cases that need X windows skip themselves.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    }
    // The display ports draw in software, as they would on a machine without GL.
    qputenv("TARNVIEW_DISPLAY", "x11");
    // Sound written by SDL's disk driver is not looked at here.
    if (qEnvironmentVariableIsEmpty("SDL_DISKAUDIOFILE")) {
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
