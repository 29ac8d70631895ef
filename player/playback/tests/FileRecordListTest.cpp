/*
 * Tests FileRecordList::From, which turns PeriodFile entries (path, channel, kind) into fixed-size
 * path records plus a parallel channel list. Any entry that does not fit empties the whole result
 * rather than being skipped. Entries that do not fit include a path too long for its record, a
 * channel outside 0..9, an empty path, or more files than AVFILE_MAX_FILES.
 */
#include <gtest/gtest.h>

#include "player/playback/FileRecordList.h"

namespace tv {
namespace {

TEST(FileRecordListTest, RecordsCarryPathKindAndChannel) {
    const FileRecordList list = FileRecordList::From(
        {PeriodFile{QStringLiteral("/card/1_a.avi"), 0, 0}, PeriodFile{"/card/ü.avi", 9, 4}});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.records[0].path, "/card/1_a.avi");
    EXPECT_STREQ(list.records[1].path, "/card/\xc3\xbc.avi");
    // The kind travels inside the path record itself, at byte AVFILE_KIND_BYTE after the
    // terminated path.
    EXPECT_EQ(list.records[1].path[AVFILE_KIND_BYTE], 4);
    EXPECT_EQ(list.channels, (std::vector<int32_t>{0, 9}));
}

TEST(FileRecordListTest, WhatDoesNotFitGivesNothing) {
    // A path of AVFILE_KIND_BYTE - 1 bytes still leaves room for its terminator before the kind
    // byte; one byte more is rejected.
    const QString longest(AVFILE_KIND_BYTE - 1, 'a');
    EXPECT_EQ(FileRecordList::From({PeriodFile{longest, 0, 0}}).Count(), 1);
    EXPECT_TRUE(FileRecordList::From({PeriodFile{longest + "a", 0, 0}}).Empty());
    // Multi-byte characters count in bytes.
    EXPECT_TRUE(FileRecordList::From({PeriodFile{QString(130, QChar(0xfc)), 0, 0}}).Empty());
    // Channel 9 is accepted in the first test, so 10 and -1 bound the allowed range on both sides.
    EXPECT_TRUE(FileRecordList::From({PeriodFile{"/a.avi", 10, 0}}).Empty());
    EXPECT_TRUE(FileRecordList::From({PeriodFile{"/a.avi", -1, 0}}).Empty());
    EXPECT_TRUE(FileRecordList::From({PeriodFile{QString(), 0, 0}}).Empty());
    EXPECT_TRUE(FileRecordList::From({}).Empty());
    // One file beyond AVFILE_MAX_FILES empties the list instead of truncating it.
    QList<PeriodFile> many(AVFILE_MAX_FILES + 1, PeriodFile{"/a.avi", 0, 0});
    EXPECT_TRUE(FileRecordList::From(many).Empty());
}

}  // namespace
}  // namespace tv
