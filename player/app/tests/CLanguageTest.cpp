/*
 * Exercises CLanguage, which looks texts up by number in the [STRING] section of the current file
 * and trims blanks around them. The tests pin the cache rules: a found text is kept until SetFile
 * switches to another file, a missing text is read again on every request, and SetFile refuses
 * missing paths, folders and the file already set. The last test runs six reader threads while a
 * seventh keeps switching files.
 */
#include "player/app/CLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AppTestFiles.h"

namespace tv {
namespace {

class CLanguageTest : public ::testing::Test {
  protected:
    QString File(const char* name, const QByteArray& content) {
        QString path = root_.Root() + name;
        AppRoot::Write(path, content);
        return path;
    }

    AppRoot root_;
    CLanguage language_;
};

TEST_F(CLanguageTest, TextsByNumber) {
    // The blanks around " OK " are trimmed away.
    ASSERT_TRUE(language_.SetFile(File("en.ini", "[STRING]\n10651=Password\n1001 = OK \n")));
    EXPECT_EQ(language_.GetText(10651), "Password");
    EXPECT_EQ(language_.GetText(1001), "OK");
    EXPECT_EQ(language_.GetText(4242), "");
}

TEST_F(CLanguageTest, NoFileGivesEmptyTexts) {
    EXPECT_EQ(language_.GetText(1001), "");
}

TEST_F(CLanguageTest, MissingTextIsReadAgainOnTheNextRequest) {
    QString path = File("en.ini", "[STRING]\n1001=OK\n");
    ASSERT_TRUE(language_.SetFile(path));
    EXPECT_EQ(language_.GetText(1001), "OK");
    EXPECT_EQ(language_.GetText(1002), "");
    // The file is rewritten with no new SetFile call: 1002 was missing, so it is read again, while
    // 1001 keeps its earlier text.
    AppRoot::Write(path, "[STRING]\n1001=Okay\n1002=Cancel\n");
    EXPECT_EQ(language_.GetText(1002), "Cancel");
    // A found text is served from the cache until the file changes.
    EXPECT_EQ(language_.GetText(1001), "OK");
}

// Three hundred characters in the file give a 259-character text.
TEST_F(CLanguageTest, TextsAreCutTo259Characters) {
    ASSERT_TRUE(language_.SetFile(File("en.ini", "[STRING]\n7=" + QByteArray(300, 'x') + "\n")));
    EXPECT_EQ(language_.GetText(7).size(), 259);
}

TEST_F(CLanguageTest, SetFileToAMissingFileKeepsTheOldOne) {
    QString english = File("en.ini", "[STRING]\n1001=OK\n");
    ASSERT_TRUE(language_.SetFile(english));
    EXPECT_FALSE(language_.SetFile(root_.Root() + "missing.ini"));
    // A folder is refused like a missing file, and the earlier file stays current.
    EXPECT_FALSE(language_.SetFile(root_.Root()));  // a folder is not a language file
    EXPECT_EQ(language_.File(), english);
    EXPECT_EQ(language_.GetText(1001), "OK");
}

TEST_F(CLanguageTest, SetFileSwitchesLanguageAndEmptiesTheCache) {
    QString english = File("en.ini", "[STRING]\n1001=OK\n");
    QString chinese = File("zh.ini", "[STRING]\n1001=确定\n");
    ASSERT_TRUE(language_.SetFile(english));
    EXPECT_EQ(language_.GetText(1001), "OK");
    // Setting the current file again returns false.
    EXPECT_FALSE(language_.SetFile(english));  // the same file: nothing changes
    ASSERT_TRUE(language_.SetFile(chinese));
    EXPECT_EQ(language_.GetText(1001), QString::fromUtf8("确定"));
}

// Keys 1 to 40 exist in both files with texts marked A or B, so every answer can be traced to the
// file it came from.
TEST_F(CLanguageTest, TextsFromSeveralThreadsWhileTheFileChanges) {
    QByteArray a = "[STRING]\n";
    QByteArray b = "[STRING]\n";
    for (int n = 1; n <= 40; ++n) {
        a += QByteArray::number(n) + "=A" + QByteArray::number(n) + "\n";
        b += QByteArray::number(n) + "=B" + QByteArray::number(n) + "\n";
    }
    QString fileA = File("a.ini", a);
    QString fileB = File("b.ini", b);
    ASSERT_TRUE(language_.SetFile(fileA));

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    constexpr int kReaders = 6;
    std::vector<std::thread> readers;
    readers.reserve(kReaders);
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 1500; ++i) {
                // Keys run from 1 to 50, for example t=2 and i=7 give 1 + 51 % 50 = 2.
                int n = 1 + (i * 7 + t) % 50;  // 41..50 are missing
                QString text = language_.GetText(n);
                QString suffix = QString::number(n);
                // Either file's text is accepted, since a switch can happen between any two reads,
                // but the text must belong to the key that was asked for.
                bool ok = n > 40 ? text.isEmpty() : text == "A" + suffix || text == "B" + suffix;
                if (!ok) {
                    ++wrong;
                }
            }
        });
    }
    // Alternates between the files, starting with B, until the readers are done.
    std::thread switcher([&] {
        for (int i = 0; !stop.load(); ++i) {
            language_.SetFile(i % 2 == 0 ? fileB : fileA);
            std::this_thread::yield();
        }
    });
    for (std::thread& reader : readers) {
        reader.join();
    }
    // Set only after every reader has joined, so switching goes on during all the reads.
    stop = true;
    switcher.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tv
