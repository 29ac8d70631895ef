// The conversion's range check and progress, the output name and its collisions, the note file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "player/convert/ConvertRange.h"
#include "player/convert/NoteFile.h"
#include "player/convert/OutputName.h"

namespace tv {
namespace {

// The span is 1000..1012. A range may reach both ends but not pass them, and equal or reversed
// ends are rejected.
TEST(ConvertRange, AcceptsOnlyANonEmptyRangeInsideTheFiles) {
    const ConvertRange range(1000, 1012);
    struct Case {
        qint64 from;
        qint64 to;
        bool accepted;
    };
    for (const Case c :
         {Case{1000, 1012, true}, Case{1003, 1004, true}, Case{999, 1005, false},
          Case{1000, 1013, false}, Case{1005, 1005, false}, Case{1006, 1005, false}}) {
        EXPECT_EQ(range.Accepts(c.from, c.to), c.accepted) << c.from << ".." << c.to;
    }
    // 1003 lies three seconds after the span's start.
    EXPECT_EQ(range.Offset(1003), 3);
}

// Integer division truncates, so 9999 ms of a 10 s range gives 99 and not 100.
TEST(ConvertRange, PercentOfTheChosenRangeStaysWithinTheBar) {
    struct Case {
        qint64 ms;
        qint64 begin;
        qint64 end;
        int percent;
    };
    // 15000 ms gives 150, which is clamped to 100. 1000 ms in 2..4 gives -50, clamped to 0. With
    // begin equal to end the duration is zero, which reports 100.
    for (const Case c : {Case{0, 0, 10, 0}, Case{2500, 0, 10, 25}, Case{9999, 0, 10, 99},
                         Case{10000, 0, 10, 100}, Case{15000, 0, 10, 100}, Case{1000, 2, 4, 0},
                         Case{3000, 2, 4, 50}, Case{500, 5, 5, 100}}) {
        EXPECT_EQ(ConvertRange::Percent(c.ms, c.begin, c.end), c.percent)
            << c.ms << " in " << c.begin << ".." << c.end;
    }
}

TEST(OutputName, TheRangeStartReplacesTheRecordingsTime) {
    const QString source = QStringLiteral("/card/2026-03-14/1_20260314-081500_1025h.avi");
    struct Case {
        QTime from;
        bool later;
        const char* stamped;
    };
    // With later false the name is kept as it is. With later true, "081500" is found in the path
    // and replaced, and the stamp is then written again at position 11.
    for (const Case c : {Case{QTime(8, 15, 0), false, "1_20260314-081500_1025h"},
                         Case{QTime(8, 16, 0), true, "1_20260314-081600_1025h"},
                         Case{QTime(8, 15, 7), true, "1_20260314-081507_1025h"}}) {
        const OutputName name(source, QTime(8, 15, 0), c.from, c.later);
        EXPECT_EQ(name.Stamped(), QString::fromLatin1(c.stamped));
    }
    // The time is written at the recorder's position even where the path spells it otherwise;
    // a short name keeps its length.
    EXPECT_EQ(OutputName(QStringLiteral("/x/2_20260314-999999_x.avi"), QTime(8, 15, 0),
                         QTime(9, 0, 1), true)
                  .Stamped(),
              QStringLiteral("2_20260314-090001_x"));
    // "clip-1234" has nine characters, so position 11 lies beyond it and nothing is overwritten.
    EXPECT_EQ(OutputName(QStringLiteral("/x/clip-1234.avi"), QTime(8, 15, 0), QTime(9, 0, 1), true)
                  .Stamped(),
              QStringLiteral("clip-1234"));
    // "recording_0" has exactly eleven characters, so the loop's bound stops before any character
    // is written.
    EXPECT_EQ(
        OutputName(QStringLiteral("/x/recording_0.avi"), QTime(8, 15, 0), QTime(9, 0, 1), true)
            .Stamped(),
        QStringLiteral("recording_0"));
}

// Plain and Stamped are equal here because the range starts at the recording's own time.
TEST(OutputName, ReencodedOutputsTakeTheNextFreeNumberCopiesKeepTheName) {
    const OutputName name(QStringLiteral("/card/1_20260314-081500_1025h.avi"), QTime(8, 15, 0),
                          QTime(8, 15, 0), false);
    QSet<QString> taken;
    const auto exists = [&taken](const QString& path) { return taken.contains(path); };
    const QString folder = QStringLiteral("/out/");
    const QString first = name.Path(folder, true, exists);
    EXPECT_EQ(first, QStringLiteral("/out/1_20260314-081500_1025h.avi"));
    taken.insert(first);
    const QString second = name.Path(folder, true, exists);
    // The numbered names are built from the plain name, and the number grows while the `exists`
    // callback reports each name as taken.
    EXPECT_EQ(second, QStringLiteral("/out/1_20260314-081500_1025h_1.avi"));
    taken.insert(second);
    EXPECT_EQ(name.Path(folder, true, exists),
              QStringLiteral("/out/1_20260314-081500_1025h_2.avi"));
    // A copy asks before it replaces: the path stays.
    EXPECT_EQ(name.Path(folder, false, exists), first);
}

// The temporary folder and the note inside it are deleted when the test ends.
TEST(NoteFile, AnEmptyNoteWritesNothingAndAnOlderNoteIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const NoteFile note(dir.filePath(QStringLiteral("a.avi")));
    EXPECT_EQ(note.Path(), dir.filePath(QStringLiteral("a.avi.txt")));
    EXPECT_FALSE(note.Write(QString()));
    EXPECT_FALSE(QFile::exists(note.Path()));
    ASSERT_TRUE(note.Write(QStringLiteral("first, a longer note")));
    // The shorter text must replace the longer one completely, with no tail of the first note
    // left. The "ü" checks that UTF-8 survives the round trip.
    ASSERT_TRUE(note.Write(QStringLiteral("Fahrt ü")));
    QFile file(note.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Fahrt ü"));
    note.Remove();
    EXPECT_FALSE(QFile::exists(note.Path()));
}

}  // namespace
}  // namespace tv
