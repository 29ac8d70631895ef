// Test programs of the map engine run a real QApplication on X (xvfb-run in CI).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // A map asked for its built-in source must never go online from a test.
    qputenv("TARNVIEW_MAP_OFFLINE", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
