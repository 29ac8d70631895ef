/*
 * Tests how ProgramFolders::Detect derives the executable, program, user, settings, data and
 * runtime folders from /proc/self/exe and the XDG environment variables. The Environment helper
 * sets variables for one test and restores them when it goes out of scope. Relative or missing XDG
 * values fall back to folders under the home directory. A runtime folder that does not exist comes
 * back empty. A named program folder overrides the executable's folder, and writes go beside the
 * program only when that folder is writable.
 */
#include "player/app/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "AppTestFiles.h"

namespace tv {
namespace {

// Sets environment variables for one test and puts them back.
class Environment {
  public:
    // Each touched variable is put back as it was: a null saved value means it was unset before
    // the test, so it is unset again.
    ~Environment() {
        for (const QString& name : saved_.keys()) {
            if (saved_.value(name).isNull()) {
                qunsetenv(qPrintable(name));
            } else {
                qputenv(qPrintable(name), saved_.value(name).toUtf8());
            }
        }
    }
    void Set(const char* name, const QString& value) {
        // Only the first Set of a name records the original value, so setting one name twice still
        // restores what it held before the test. A null QString records that it was not set.
        if (!saved_.contains(name)) {
            saved_.insert(name,
                          qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString());
        }
        // A null value removes the variable rather than setting it to an empty string.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    }

  private:
    QHash<QString, QString> saved_;
};

TEST(ProgramFoldersTest, FoldersOfTheRunningProgram) {
    AppRoot root;
    Environment env;
    // With the override unset, the program folder is taken from the running executable.
    env.Set("TARNVIEW_PROGRAM_DIR", QString());
    env.Set("XDG_CONFIG_HOME", root.Root() + "cfg");
    env.Set("XDG_DATA_HOME", root.Root() + "share");
    env.Set("XDG_RUNTIME_DIR", root.Root());

    ProgramFolders folders = ProgramFolders::Detect();
    EXPECT_EQ(folders.ExecutablePath(), QFileInfo("/proc/self/exe").canonicalFilePath());
    EXPECT_EQ(folders.ProgramFolder(), QFileInfo(folders.ExecutablePath()).absolutePath() + "/");
    EXPECT_EQ(folders.UserFolder(), root.Root() + "cfg/tarnview/");
    EXPECT_EQ(folders.OldSettingsFile(), root.Root() + "cfg/player/Player.ini");
    EXPECT_EQ(folders.DataFolder(), root.Root() + "share/tarnview/");
    EXPECT_EQ(folders.RuntimeFolder(), root.Root());
}

TEST(ProgramFoldersTest, RelativeOrMissingXdgFoldersFallBack) {
    Environment env;
    // A relative config home does not count, and neither does an unset data home, so both are
    // expected to fall back.
    env.Set("XDG_CONFIG_HOME", "relative/cfg");
    env.Set("XDG_DATA_HOME", QString());
    // A runtime folder that does not exist gives an empty RuntimeFolder rather than the named
    // path.
    env.Set("XDG_RUNTIME_DIR", "/no/such/runtime");

    ProgramFolders folders = ProgramFolders::Detect();
    EXPECT_EQ(folders.ConfigHome(), QDir::homePath() + "/.config/");
    EXPECT_EQ(folders.DataHome(), QDir::homePath() + "/.local/share/");
    EXPECT_TRUE(folders.RuntimeFolder().isEmpty());
}

TEST(ProgramFoldersTest, ProgramFolderCanBeNamed) {
    AppRoot root;
    Environment env;
    // The expected value shows that a trailing slash is added to the named folder.
    env.Set("TARNVIEW_PROGRAM_DIR", root.Root() + "dist");
    EXPECT_EQ(ProgramFolders::Detect().ProgramFolder(), root.Root() + "dist/");
}

TEST(ProgramFoldersTest, WritesGoBesideTheProgramOnlyWhenItsFolderIsWritable) {
    AppRoot root;
    // Creating the program folder makes it present and writable, so writes are expected to go
    // there.
    QDir().mkpath(root.Folders().ProgramFolder());
    EXPECT_EQ(root.Folders().WritableFolder(), root.Folders().ProgramFolder());
    // (Root may write anywhere: a folder that is not there stands in for a read-only one.)
    ProgramFolders elsewhere(root.Root() + "absent/tarnview", root.Root() + "absent",
                             root.Folders().ConfigHome(), root.Folders().DataHome(), QString());
    EXPECT_EQ(elsewhere.WritableFolder(), root.Folders().DataFolder());
}

}  // namespace
}  // namespace tv
