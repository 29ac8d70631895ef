/*
 * Tests the password file through CSetting: a 16-byte header with a magic number in bytes 0 to 3
 * and the length in bytes 12 to 15, both little-endian, then a 40-byte block in which each
 * password byte has the matching table byte added. FileBytes builds such files on its own, so the
 * tests compare exact bytes. The cases cover storing and clearing, refusing malformed files,
 * cutting long passwords to 36 bytes on a character boundary, and taking the table from the
 * settings.
 */
#include "player/app/PasswordFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <string>

#include "AppTestFiles.h"
#include "player/app/CSetting.h"

namespace tv {
namespace {

// The bytes of a password file as the format lays them out.
QByteArray FileBytes(uint32_t magic, uint32_t length, const QByteArray& plain, size_t blockBytes,
                     const PasswordFile::Table& table = PasswordFile::DefaultTable()) {
    // Bytes 4 to 11 of the header stay zero.
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 4; ++i) {
        // Little-endian: byte i holds bits 8i to 8i+7, so a length of 6 gives 06 00 00 00.
        bytes[i] = static_cast<char>(magic >> (8 * i));
        bytes[12 + i] = static_cast<char>(length >> (8 * i));
    }
    QByteArray block(40, '\0');
    // Only the password bytes are shifted; the rest of the block stays zero rather than holding
    // table bytes.
    for (int i = 0; i < plain.size() && i < 40; ++i) {
        // The sum wraps modulo 256 through the cast to char.
        block[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) + table[i]);
    }
    // blockBytes lets a case cut the block short (39) or drop it entirely (0).
    return bytes + block.left(static_cast<qsizetype>(blockBytes));
}

class PasswordFileTest : public ::testing::Test {
  protected:
    void SetUp() override { QDir().mkpath(root_.Folders().ProgramFolder()); }

    // A loaded CSetting returned by value; each call stands for a new start of the program.
    CSetting Started() const {
        CSetting settings(root_.Folders());
        settings.Load(CommandLine());
        return settings;
    }
    QString FilePath() const { return root_.Folders().UserFolder() + "authz.dat"; }
    static mode_t Mode(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 07777 also keeps the setuid, setgid and sticky bits, so any of them would
        // fail a 0600 check.
        return st.st_mode & 07777;
    }

    AppRoot root_;
};

TEST_F(PasswordFileTest, StoredPasswordIsThereAtTheNextStart) {
    {
        CSetting settings = Started();
        settings.StorePassword("s3cret");
        ASSERT_NE(settings.PasswordPointer(), nullptr);
        EXPECT_STREQ(settings.PasswordPointer(), "s3cret");
        EXPECT_EQ(settings.PasswordCount(), 1);
    }
    CSetting next = Started();
    ASSERT_NE(next.PasswordPointer(), nullptr);
    EXPECT_STREQ(next.PasswordPointer(), "s3cret");
    // Held as a password to pass on, and to forget again.
    EXPECT_EQ(next.PasswordCount(), 1);
    // Clearing also empties what the next start reads.
    next.ClearPassword();
    EXPECT_EQ(next.PasswordPointer(), nullptr);
    EXPECT_EQ(Started().PasswordPointer(), nullptr);
}

TEST_F(PasswordFileTest, FileHoldsTheShiftedBytesOwnerOnlyInTheUserFolder) {
    CSetting settings = Started();
    settings.StorePassword("s3cret");

    EXPECT_EQ(settings.PasswordFilePath(), FilePath());
    EXPECT_EQ(AppRoot::Read(FilePath()), FileBytes(PasswordFile::kMagic, 6, "s3cret", 40));
    EXPECT_EQ(Mode(FilePath()), 0600u);
    // Nothing is written into the program's Theme folder.
    EXPECT_FALSE(QFile::exists(root_.Folders().ProgramFolder() + "Theme/authz.dat"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(root_.Folders().UserFolder()).entryList({"authz.dat*"}, QDir::Files).size(), 1);
}

TEST_F(PasswordFileTest, RewriteMakesAnOpenFilePrivate) {
    // A file made readable by group and others beforehand, mode 0644.
    AppRoot::Write(FilePath(), FileBytes(PasswordFile::kMagic, 3, "abc", 40));
    QFile::setPermissions(FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    CSetting settings = Started();
    settings.StorePassword("xyz");
    EXPECT_EQ(Mode(FilePath()), 0600u);
}

TEST_F(PasswordFileTest, ClearWritesTheHeaderOnly) {
    CSetting settings = Started();
    settings.StorePassword("abc");
    settings.ClearPassword();
    // Clearing keeps the header with length 0 and drops the block.
    EXPECT_EQ(AppRoot::Read(FilePath()), FileBytes(PasswordFile::kMagic, 0, "", 0));
    EXPECT_EQ(settings.PasswordPointer(), nullptr);
    EXPECT_EQ(settings.PasswordCount(), 0);
    EXPECT_EQ(Mode(FilePath()), 0600u);
}

TEST_F(PasswordFileTest, ClearWithNothingHeldLeavesTheFileAlone) {
    CSetting settings = Started();
    settings.ClearPassword();
    // With nothing stored, clearing does not create the file.
    EXPECT_FALSE(QFile::exists(FilePath()));
}

TEST_F(PasswordFileTest, MalformedFilesGiveNoSavedPassword) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;  // null: no saved password
    };
    // Accepted lengths run from 1 to 36; zero, 37 or more, a header under 16 bytes and a block
    // under 40 bytes all give no password.
    const Case cases[] = {
        {"good", FileBytes(PasswordFile::kMagic, 4, "1234", 40), "1234"},
        {"longest", FileBytes(PasswordFile::kMagic, 36, QByteArray(36, 'p'), 40),
         "pppppppppppppppppppppppppppppppppppp"},
        {"wrong magic", FileBytes(0x99776656, 4, "1234", 40), nullptr},
        {"short header", FileBytes(PasswordFile::kMagic, 4, "1234", 40).left(10), nullptr},
        {"header only", FileBytes(PasswordFile::kMagic, 4, "1234", 0), nullptr},
        {"short block", FileBytes(PasswordFile::kMagic, 4, "1234", 39), nullptr},
        {"no password", FileBytes(PasswordFile::kMagic, 0, "", 40), nullptr},
        {"n = 37", FileBytes(PasswordFile::kMagic, 37, QByteArray(37, 'p'), 40), nullptr},
        {"n = 1000", FileBytes(PasswordFile::kMagic, 1000, QByteArray(40, 'p'), 40), nullptr},
        {"n = 2^32 - 1", FileBytes(PasswordFile::kMagic, 0xFFFFFFFF, "1234", 40), nullptr},
        {"empty", QByteArray(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRoot root;
        AppRoot::Write(root.Folders().UserFolder() + "authz.dat", c.bytes);
        CSetting settings(root.Folders());
        settings.Load(CommandLine());
        if (c.expected == nullptr) {
            EXPECT_EQ(settings.PasswordPointer(), nullptr);
            EXPECT_EQ(settings.PasswordCount(), 0);
        } else {
            ASSERT_NE(settings.PasswordPointer(), nullptr);
            // Forty bytes are read from the pointer and c_str stops at the first zero, so the
            // longest case needs a zero at byte 36.
            EXPECT_EQ(std::string(settings.PasswordPointer(), 40).c_str(), std::string(c.expected));
        }
    }
}

TEST_F(PasswordFileTest, BytesAfterTheLengthAreNotPartOfThePassword) {
    // Length 3 with six shifted bytes yields only the first three.
    QByteArray bytes = FileBytes(PasswordFile::kMagic, 3, "abcdef", 40);
    AppRoot::Write(FilePath(), bytes);
    CSetting settings = Started();
    ASSERT_NE(settings.PasswordPointer(), nullptr);
    EXPECT_STREQ(settings.PasswordPointer(), "abc");
}

TEST_F(PasswordFileTest, LongPasswordIsCutToWholeCharactersWithin36Bytes) {
    CSetting settings = Started();
    // 1 + 12 x 3 bytes = 37: the last character does not fit.
    QString text = "a" + QString(12, QChar(0x5BC6));
    // Cutting at 36 bytes would split a three-byte character, so the whole character is left out.
    settings.StorePassword(text);
    // One byte plus 11 times 3 bytes gives 34.
    QByteArray expected = ("a" + QString(11, QChar(0x5BC6))).toUtf8();
    ASSERT_EQ(expected.size(), 34);
    EXPECT_EQ(QByteArray(settings.PasswordPointer()), expected);
    EXPECT_EQ(AppRoot::Read(FilePath()), FileBytes(PasswordFile::kMagic, 34, expected, 40));

    // Fifty ASCII characters are cut to exactly 36 bytes.
    settings.StorePassword(QString(50, 'x'));
    EXPECT_EQ(QByteArray(settings.PasswordPointer()), QByteArray(36, 'x'));
}

TEST_F(PasswordFileTest, TableComesFromTheSettings) {
    PasswordFile::Table table{};
    QString hex;
    // Table bytes are 1 to 40.
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<uint8_t>(i + 1);
        // Each byte becomes two lowercase digits followed by a blank: 10 gives "0a ".
        hex += QString("%1 ").arg(i + 1, 2, 16, QChar('0'));
    }
    AppRoot::Write(root_.Folders().UserFolder() + "Tarnview.ini",
                   ("[PASSWORD]\nTABLE=" + hex.trimmed() + "\n").toUtf8());
    CSetting settings = Started();
    settings.StorePassword("abc");
    EXPECT_EQ(AppRoot::Read(FilePath()), FileBytes(PasswordFile::kMagic, 3, "abc", 40, table));
    // A new start with the same table reads the password back.
    EXPECT_STREQ(Started().PasswordPointer(), "abc");
}

TEST(PasswordTableTest, OnlyEightyHexDigitsMakeATable) {
    QString good = QString("0f").repeated(40);
    ASSERT_TRUE(PasswordFile::ParseTable(good).has_value());
    // The last of the 40 entries holds 0x0f.
    EXPECT_EQ((*PasswordFile::ParseTable(good))[39], 0x0f);
    // 79 digits, 81 digits, a non-hex digit and an empty text are all refused.
    EXPECT_FALSE(PasswordFile::ParseTable(good.left(79)).has_value());
    EXPECT_FALSE(PasswordFile::ParseTable(good + "0").has_value());
    EXPECT_FALSE(PasswordFile::ParseTable(QString("0g").repeated(40)).has_value());
    EXPECT_FALSE(PasswordFile::ParseTable("").has_value());
}

TEST_F(PasswordFileTest, MalformedTableSettingUsesTheBuiltInOne) {
    // Four digits are too few for a table, so the file is written with the built-in one.
    AppRoot::Write(root_.Folders().UserFolder() + "Tarnview.ini", "[PASSWORD]\nTABLE=0102\n");
    CSetting settings = Started();
    settings.StorePassword("abc");
    EXPECT_EQ(AppRoot::Read(FilePath()), FileBytes(PasswordFile::kMagic, 3, "abc", 40));
}

}  // namespace
}  // namespace tv
