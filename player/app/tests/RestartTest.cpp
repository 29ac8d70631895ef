/*
 * Tests that Restart starts a program only after Request has been called. A shell script stands in
 * for the program and writes its argument count to a marker file. A second test checks that a
 * missing program is reported as not started.
 */
#include "player/app/Restart.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "AppTestFiles.h"

namespace tv {
namespace {

TEST(RestartTest, StartsTheSameProgramAgainOnlyWhenAsked) {
    AppRoot root;
    // A stand-in program that notes how it was started.
    QString program = root.Root() + "player";
    QString marker = root.Root() + "started";
    // The script writes "$#", its argument count, to the marker, so reading "0\n" proves it ran
    // and got no arguments.
    AppRoot::Write(program, ("#!/bin/sh\necho \"$#\" > '" + marker + "'\n").toUtf8());
    // Without the owner-execute bit the script could not be started.
    QFile::setPermissions(program,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Restart restart;
    EXPECT_FALSE(restart.Requested());
    EXPECT_FALSE(restart.StartIfRequested(program));
    restart.Request();
    EXPECT_TRUE(restart.Requested());
    ASSERT_TRUE(restart.StartIfRequested(program));

    // The program runs on its own, so the loop polls up to 500 times with 10 ms sleeps, about five
    // seconds, until the marker has content.
    for (int i = 0; i < 500 && AppRoot::Read(marker).isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(AppRoot::Read(marker), "0\n");  // no arguments
}

TEST(RestartTest, MissingProgramIsReportedAsNotStarted) {
    AppRoot root;
    Restart restart;
    restart.Request();
    EXPECT_FALSE(restart.StartIfRequested(root.Root() + "gone"));
}

}  // namespace
}  // namespace tv
