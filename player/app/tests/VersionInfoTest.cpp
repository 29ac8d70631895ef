/*
 * Tests that VersionInfo::Read returns the build's version when the program folder has no ver.ini.
 * A non-empty VERSION in its [FILE] section takes precedence, and an empty VERSION falls back to
 * the build's version again.
 */
#include "player/app/VersionInfo.h"

#include <gtest/gtest.h>

#include "AppTestFiles.h"

namespace tv {
namespace {

TEST(VersionInfoTest, VersionFileFirstThenTheBuildsVersion) {
    AppRoot root;
    QString program = root.Folders().ProgramFolder();
    EXPECT_EQ(VersionInfo::Read(program), VersionInfo::BuildVersion());
    EXPECT_FALSE(VersionInfo::BuildVersion().isEmpty());

    AppRoot::Write(program + "ver.ini", "[FILE]\nVERSION=2.3.1 (fleet)\n");
    EXPECT_EQ(VersionInfo::Read(program), "2.3.1 (fleet)");

    AppRoot::Write(program + "ver.ini", "[FILE]\nVERSION=\n");
    EXPECT_EQ(VersionInfo::Read(program), VersionInfo::BuildVersion());
}

}  // namespace
}  // namespace tv
