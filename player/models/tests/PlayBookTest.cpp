// The file list's channel bookkeeping: what plays at a time, what follows and precedes it.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "player/models/ListFilter.h"
#include "player/models/PlayBook.h"

namespace tv {
namespace {

// kDay plus ten hours: 1420761600 + 36000 = 1420797600.
constexpr qint64 kTen = 1420797600;  // 2015-01-09 10:00:00

// One file entry is added per listed channel, in the given order. The rows the tests index follow
// that order, and each file name carries channel + 1 and the start.
RecordingPtr Period(qint64 start, quint32 lengthMs, std::initializer_list<int> channels,
                    int kind = 0) {
    auto recording = std::make_shared<Recording>();
    recording->start = start;
    recording->lengthMs = lengthMs;
    recording->kind = kind;
    for (const int channel : channels) {
        recording->files.append(
            {QStringLiteral("/card/%1_%2.avi").arg(channel + 1).arg(start), channel, 0});
    }
    return recording;
}

// Concatenates each period's rows in period order. For example, two periods of two channels each
// give rows 0..3, with rows 0 and 1 from the first period.
std::vector<ListRow> RowsOf(std::initializer_list<RecordingPtr> periods) {
    std::vector<ListRow> rows;
    for (const RecordingPtr& period : periods) {
        const std::vector<ListRow> own = tv::RowsOf(period);
        rows.insert(rows.end(), own.begin(), own.end());
    }
    return rows;
}

// End() of 59999 ms is expected at kTen + 59, so the second kTen + 59 is not covered: nothing
// plays there, but row 0 counts as the previous file. Before kTen, row 0 is the next file.
TEST(PlayBookTest, PeriodOf59999MsCoversFiftyNineSeconds) {
    const auto rows = RowsOf({Period(kTen, 59999, {0})});
    EXPECT_EQ(rows[0].recording->End(), kTen + 59);
    struct Case {
        qint64 t;
        bool covered;
        bool previous;
    };
    for (const Case c : {Case{kTen, true, false}, Case{kTen + 58, true, false},
                         Case{kTen + 59, false, true}, Case{kTen - 1, false, false}}) {
        // A fresh book for every case, so one case's choice cannot carry into the next.
        PlayBook book;
        // With no row given, the choice is made by time alone.
        const PlayBook::Choice choice = book.Choose(rows, std::nullopt, c.t, true, true);
        EXPECT_EQ(choice.set.files.size(), c.covered ? 1 : 0) << c.t - kTen;
        EXPECT_EQ(book.Playing(0), c.covered ? 0 : -1) << c.t - kTen;
        EXPECT_EQ(book.Previous(0), c.previous ? 0 : -1) << c.t - kTen;
        EXPECT_EQ(book.Next(0), c.t < kTen ? 0 : -1) << c.t - kTen;
    }
}

// At kTen + 30 both periods cover channel 0. The expected rows 0, 1, 3 show that row 2 (the second
// period's channel 0) is skipped, while channel 2 is taken from the later period.
TEST(PlayBookTest, PlaySetTakesEveryCoveringChannelOnceAndSeeks) {
    // Two periods on channel 0 overlap at kTen + 30: the first in list order plays.
    const auto rows = RowsOf({Period(kTen, 60000, {0, 1}), Period(kTen + 20, 60000, {0, 2})});
    PlayBook book;
    const PlayBook::Choice choice = book.Choose(rows, std::nullopt, kTen + 30, true, true);
    ASSERT_EQ(choice.set.files.size(), 3);
    EXPECT_EQ(choice.set.files[0].channel, 0);
    EXPECT_EQ(choice.set.files[1].channel, 1);
    EXPECT_EQ(choice.set.files[2].channel, 2);
    EXPECT_EQ(choice.set.start, kTen);
    EXPECT_EQ(choice.chosenRows, (std::vector<int>{0, 1, 3}));
    // The seek values come from row 3: kTen + 30 minus its start kTen + 20 gives 10 seconds on
    // channel 2.
    EXPECT_TRUE(choice.seekKnown);
    EXPECT_EQ(choice.seekOffset, 10);  // the last chosen file, 20 s in
    EXPECT_EQ(choice.seekChannel, 2);
    EXPECT_TRUE(book.IsPlaying(3));
    EXPECT_FALSE(book.IsPlaying(2));
}

// Three back-to-back 10-second periods on channel 0.
TEST(PlayBookTest, ContinuationOpensTheNextFileForwardAndThePreviousBackward) {
    const auto rows = RowsOf(
        {Period(kTen, 10000, {0}), Period(kTen + 10, 10000, {0}), Period(kTen + 20, 10000, {0})});
    PlayBook book;
    book.Choose(rows, 0, kTen, true, true);
    EXPECT_EQ(book.Playing(0), 0);
    EXPECT_EQ(book.Next(0), 1);
    // The file ends; the clock passes the next start.
    EXPECT_EQ(book.ChannelEnded(0), 0);
    // At exactly kTen + 10 nothing opens. Row 1 opens only once the clock is at kTen + 11, one
    // second past its start.
    EXPECT_TRUE(book.Continue(rows, kTen + 10, true).empty()) << "start not passed yet";
    const std::vector<PlaySet> opened = book.Continue(rows, kTen + 11, true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].start, kTen + 10);
    EXPECT_EQ(book.Playing(0), 1);
    EXPECT_EQ(book.Next(0), 2);
    EXPECT_EQ(book.Previous(0), 0);

    // Playing backwards from inside row 1 past its start: the previous file opens.
    book.ChannelEnded(0);
    // The false argument plays backwards. At kTen + 8, which lies inside row 0, row 0 opens and
    // becomes the playing row.
    const std::vector<PlaySet> back = book.Continue(rows, kTen + 8, false);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].start, kTen);
    EXPECT_EQ(book.Playing(0), 0);
}

// Following and preceding rows are asked for with 3, the number of rows here, and wrap around.
// With nothing chosen they give 0 and 2. After row 2 plays, the following row wraps to 0. With an
// argument of 0 there is no row.
TEST(PlayBookTest, FollowingAndPrecedingPeriodsWrap) {
    const auto rows = RowsOf(
        {Period(kTen, 10000, {0}), Period(kTen + 10, 10000, {0}), Period(kTen + 20, 10000, {0})});
    PlayBook book;
    EXPECT_EQ(book.FollowingRow(0), std::nullopt);
    EXPECT_EQ(book.FollowingRow(3), 0);
    EXPECT_EQ(book.PrecedingRow(3), 2);
    book.Choose(rows, 2, kTen + 20, true, true);
    EXPECT_EQ(book.FollowingRow(3), 0);
    EXPECT_EQ(book.PrecedingRow(3), 1);
    // After Reset and a choice of row 0, the preceding row wraps to the last row, 2.
    book.Reset();
    book.Choose(rows, 0, kTen, true, true);
    EXPECT_EQ(book.PrecedingRow(3), 2);
    EXPECT_EQ(book.FollowingRow(3), 1);
}

// Channels 9, 15 and -1 are not tracked. A choice by time takes only channel 0, and every query on
// the other channels gives -1.
TEST(PlayBookTest, ChannelsOutsideTheTablesAreLeftOut) {
    const auto rows = RowsOf({Period(kTen, 10000, {9, 15, -1, 0})});
    PlayBook book;
    const PlayBook::Choice choice = book.Choose(rows, std::nullopt, kTen, true, true);
    ASSERT_EQ(choice.set.files.size(), 1);
    EXPECT_EQ(choice.set.files[0].channel, 0);
    EXPECT_EQ(book.Playing(9), -1);
    EXPECT_EQ(book.Playing(-1), -1);
    EXPECT_EQ(book.ChannelEnded(15), -1);
    // Played on its own it still opens, untracked.
    PlayBook alone;
    // Choosing row 0 explicitly gives a set of two files, one more than the choice by time above.
    EXPECT_EQ(alone.Choose(rows, 0, kTen, true, true).set.files.size(), 2);
}

// Begin (carrying 900 ms) and end both fall on 10:00:00. Only the periods starting exactly at kTen
// pass: two rows for periods[1]'s channels and one for periods[2]. Periods starting a second
// before or after are dropped.
TEST(ListFilterTest, WindowKindAndCamera) {
    const std::vector<RecordingPtr> periods{Period(kTen - 1, 10000, {0, 1}),
                                            Period(kTen, 10000, {0, 1}, 1),
                                            Period(kTen, 20000, {2}), Period(kTen + 1, 10000, {0})};
    ListFilter filter;
    filter.date = DayOfSeconds(kTen);
    filter.begin = QTime(10, 0, 0, 900);
    filter.end = QTime(10, 0, 0);
    std::vector<ListRow> rows = filter.Apply(periods);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].recording, periods[1]);
    EXPECT_EQ(rows[2].recording, periods[2]);

    // Kind 0 drops periods[1], which has kind 1, and leaves the single row of periods[2].
    filter.kind = 0;
    EXPECT_EQ(filter.Apply(periods).size(), 1u);
    filter.convertedList = true;
    EXPECT_EQ(filter.Apply(periods).size(), 3u) << "no kind filter in the converted-file list";

    filter.convertedList = false;
    filter.kind = ListFilter::kAllKinds;
    // Camera 1 keeps only periods[1]'s channel-1 file. That row reports slot 0, while the stored
    // period still holds both files.
    filter.camera = 1;
    rows = filter.Apply(periods);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].slot, 0);
    EXPECT_EQ(rows[0].Channel(), 1);
    EXPECT_EQ(periods[1]->files.size(), 2) << "the stored period is not changed";

    filter.camera = ListFilter::kAllCameras;
    filter.begin = QTime(0, 0);
    filter.end = QTime(23, 59, 59);
    // A full-day window on the 10th leaves no row, since every period starts on the 9th.
    filter.date = DayOfSeconds(kTen + 86400);
    EXPECT_TRUE(filter.Apply(periods).empty());
}

}  // namespace
}  // namespace tv
