/*
 * Table-tests CommandLine::Parse: the first path after the program names a folder or a file,
 * surrounding quotes are removed, the program's own path is ignored, other options are skipped,
 * and --play counts wherever it appears until "--" ends the options.
 */
#include "player/app/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <vector>

#include "AppTestFiles.h"

namespace tv {
namespace {

TEST(CommandLineTest, OnePathOpensAFolderOrAFile) {
    AppRoot root;
    const QString card = root.Root() + "SD Card";  // with a blank, as a launcher passes it
    const QString file = card + "/20240101/ch01_120000.avi";
    // Writing the file also creates the card folder, so the folder cases have a real directory.
    AppRoot::Write(file, "RIFF");
    const QString exe = root.Folders().ExecutablePath();

    struct Case {
        const char* name;
        QStringList arguments;
        QString folder;
        QString file;
        bool play;
    };
    // A path that does not exist is taken as a file; only an existing directory counts as a
    // folder.
    const std::vector<Case> cases = {
        {"nothing", {"tarnview"}, {}, {}, false},
        {"folder", {"tarnview", card}, card, {}, false},
        {"quoted folder", {"tarnview", "\"" + card + "\""}, card, {}, false},
        {"file", {"tarnview", file}, {}, file, false},
        {"only our own path", {"tarnview", exe}, {}, {}, false},
        {"our own path, not cleaned",
         {"tarnview", root.Folders().ProgramFolder() + "./tarnview"},
         {},
         {},
         false},
        {"two paths: the first after the program", {"tarnview", card, file}, card, {}, false},
        {"play a folder", {"tarnview", "--play", card}, card, {}, true},
        {"play after the path", {"tarnview", card, "--play"}, card, {}, true},
        {"play without a path", {"tarnview", "--play"}, {}, {}, true},
        {"other options are no paths", {"tarnview", "--verbose", file}, {}, file, false},
        {"empty quotes", {"tarnview", "\"\""}, {}, {}, false},
        {"a missing path is a file to open",
         {"tarnview", card + "/none.avi"},
         {},
         card + "/none.avi",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine line = CommandLine::Parse(c.arguments, exe);
        EXPECT_EQ(line.Folder(), c.folder);
        EXPECT_EQ(line.File(), c.file);
        EXPECT_EQ(line.Play(), c.play);
        // Empty is true exactly when neither a folder nor a file was taken.
        EXPECT_EQ(line.Empty(), c.folder.isEmpty() && c.file.isEmpty());
    }
}

TEST(CommandLineTest, DoubleDashEndsOurOptions) {
    AppRoot root;
    const QString odd = root.Root() + "--play";
    QDir().mkpath(odd);
    QString before = QDir::currentPath();
    // The relative name "--play" is resolved against this directory, where a folder of that name
    // was made.
    QDir::setCurrent(root.Root());
    CommandLine line = CommandLine::Parse({"tarnview", "--", "--play"}, "/opt/tarnview/tarnview");
    // Restored right after Parse so later tests see the old working directory.
    QDir::setCurrent(before);
    // The folder is reported as the name given, not as an absolute path.
    EXPECT_EQ(line.Folder(), "--play");
    EXPECT_FALSE(line.Play());
}

}  // namespace
}  // namespace tv
