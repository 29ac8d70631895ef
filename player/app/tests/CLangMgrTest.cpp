/*
 * Checks how CLangMgr reads the language list: the current language file, the names shown in the
 * current language, and where a new choice is stored, in the program folder or a separate data
 * folder.
 */
#include "player/app/CLangMgr.h"

#include <gtest/gtest.h>

#include "AppTestFiles.h"
#include "player/app/CLanguage.h"

namespace tv {
namespace {

// CUR_LANG=1 selects FILE1, and section LANG1 holds the names as written in that language.
const QByteArray kList =
    "[LANGUAGE]\nCUR_LANG=1\nCOUNT=2\n[FILE_NAME]\nFILE0=English.ini\nFILE1=Chinese.ini\n"
    "[LANG0]\nNAME0=English\nNAME1=Simplified Chinese\n"
    "[LANG1]\nNAME0=英语\nNAME1=简体中文\n";

TEST(CLangMgrTest, CurrentLanguageFileAndNames) {
    AppRoot root;
    QString program = root.Folders().ProgramFolder();
    AppRoot::Write(program + "Lang.ini", kList);
    CLangMgr manager(program);

    EXPECT_EQ(manager.ReadLanguage(), program + "Language/Chinese.ini");
    EXPECT_EQ(manager.CurrentFileName(), "Chinese.ini");
    EXPECT_EQ(manager.CurrentLanguage(), 1);
    EXPECT_EQ(manager.LanguageCount(), 2);
    // Names come from the section of the current language, here LANG1.
    EXPECT_EQ(manager.LanguageNames(),
              QStringList({QString::fromUtf8("英语"), QString::fromUtf8("简体中文")}));

    // Choosing another language writes it for the next start.
    ASSERT_TRUE(manager.SetCurrentLanguage(0));
    EXPECT_EQ(manager.ReadLanguage(), program + "Language/English.ini");
    // After switching to 0 the names come from LANG0 instead.
    EXPECT_EQ(manager.LanguageNames(), QStringList({"English", "Simplified Chinese"}));
    // Storing the choice keeps the other sections of the list file.
    EXPECT_NE(AppRoot::Read(program + "Lang.ini").indexOf("[LANG1]"), -1);
}

// Without a list file there is one language with an empty name, and its path names no file, so
// SetFile fails.
TEST(CLangMgrTest, WithoutALanguageListEveryTextIsEmpty) {
    AppRoot root;
    CLangMgr manager(root.Folders().ProgramFolder());
    QString path = manager.ReadLanguage();
    EXPECT_EQ(manager.CurrentLanguage(), 0);
    EXPECT_EQ(manager.LanguageCount(), 1);
    EXPECT_EQ(manager.LanguageNames(), QStringList({""}));
    CLanguage language;
    EXPECT_FALSE(language.SetFile(path));
    EXPECT_EQ(language.GetText(1001), "");
}

TEST(CLangMgrTest, ReadOnlyProgramFolderKeepsTheChoiceInTheDataFolder) {
    AppRoot root;
    QString program = root.Folders().ProgramFolder();
    QString data = root.Folders().DataFolder();
    AppRoot::Write(program + "Lang.ini", kList);
    // Given a data folder, the manager stores the choice there and leaves the shipped list byte
    // for byte unchanged.
    CLangMgr manager(program, data);

    EXPECT_EQ(manager.CurrentLanguage(), 1);  // the shipped choice until the user makes one
    ASSERT_TRUE(manager.SetCurrentLanguage(0));
    EXPECT_EQ(AppRoot::Read(program + "Lang.ini"), kList);
    EXPECT_EQ(manager.ReadLanguage(), program + "Language/English.ini");
    // A fresh manager over the same folders reads the stored choice back.
    EXPECT_EQ(CLangMgr(program, data).CurrentLanguage(), 0);
}

}  // namespace
}  // namespace tv
