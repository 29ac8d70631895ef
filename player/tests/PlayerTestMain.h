#pragma once

#include <QApplication>
#include <QTest>

#include "PlayerFixture.h"

// main of a player GUI test: the environment before the application, then the test class.
#define TARNVIEW_PLAYER_TEST_MAIN(TestClass)           \
    int main(int argc, char* argv[]) {                 \
        tv::test::PlayerFixture::PrepareEnvironment(); \
        QApplication application(argc, argv);          \
        TestClass test;                                \
        return QTest::qExec(&test, argc, argv);        \
    }
