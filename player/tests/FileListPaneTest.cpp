// The file list pane and the timeline tab on real windows, searching cards from the card writer
// through the real plug-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "../models/tests/ListCard.h"
#include "player/models/ListFilter.h"
#include "player/playback/PlaybackLibrary.h"
#include "player/widgets/CWndChannelRecord.h"
#include "window/CDlgPaneFilelist.h"
#include "window/CDlgTrackTime.h"

namespace tv {
namespace {

constexpr qint64 kDay = ListCard::kDay;
// 10:00 on the test day, counted in seconds: 10 * 3600 = 36000 after kDay.
constexpr qint64 kTen = kDay + 10 * 3600;

// Members are destroyed in reverse order: the tab and pane go before the card and the library.
class FileListPaneTest : public ::testing::Test {
  protected:
    // A pane that has searched the card; the timeline tab wired to it as the main window does.
    void Search() {
        pane = std::make_unique<CDlgPaneFilelist>(CDlgPaneFilelist::Mode::Recordings, QString());
        tab = std::make_unique<CDlgTrackTime>();
        // These are the connections the main window makes. They are in place before the search, so
        // the tab sees its clear and every result.
        QObject::connect(pane.get(), &CDlgPaneFilelist::searchStarting, tab.get(),
                         &CDlgTrackTime::clear);
        QObject::connect(pane.get(), &CDlgPaneFilelist::daysFound, tab.get(),
                         &CDlgTrackTime::setDays);
        QObject::connect(pane.get(), &CDlgPaneFilelist::dayChosen, tab.get(),
                         &CDlgTrackTime::moveToDay);
        QObject::connect(pane.get(), &CDlgPaneFilelist::recordingsFound, tab.get(),
                         &CDlgTrackTime::addRecordings);
        QObject::connect(pane.get(), &CDlgPaneFilelist::shownRowsChanged, tab.get(),
                         &CDlgTrackTime::setShownRows);
        QObject::connect(tab.get(), &CDlgTrackTime::playAt, pane.get(), &CDlgPaneFilelist::playAt);
        pane->resize(500, 600);
        pane->show();
        tab->resize(1000, 280);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        QSignalSpy ended(pane.get(), &CDlgPaneFilelist::infoPassRunning);
        pane->SearchLocation(card.Root());
        // Waits up to 60 s until infoPassRunning has fired and the pane no longer reports a
        // search.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty() && !pane->Searching(); }, 60000));
        QTest::qWait(50);
    }

    PlaybackLibrary library;
    ListCard card;
    std::unique_ptr<CDlgPaneFilelist> pane;
    std::unique_ptr<CDlgTrackTime> tab;
};

TEST_F(FileListPaneTest, ApplyFilterAtOneSecondListsThePeriodsStartingThen) {
    // Files are written at 09:59:59, at 10:00 on channels 0 and 1, and at 10:00:30.
    card.Write("2015-01-09", 0, kTen - 1);
    card.Write("2015-01-09", 0, kTen);
    card.Write("2015-01-09", 1, kTen);
    card.Write("2015-01-09", 0, kTen + 30);
    Search();
    EXPECT_EQ(pane->Model().rowCount(), 3);
    EXPECT_EQ(pane->DayCombo()->currentText(), QStringLiteral("2015-01-09"));
    // A range from 10:00 to 10:00 keeps only what starts at 10:00:00, leaving one period. Both
    // neighbouring times fall outside.
    pane->SetFilter(ListFilter::kAllKinds, ListFilter::kAllCameras, QTime(10, 0), QTime(10, 0));
    pane->ApplyFilter();
    ASSERT_EQ(pane->Model().rowCount(), 2);
    EXPECT_EQ(pane->Model().PeriodCount(), 1);
    EXPECT_EQ(pane->Model().Rows()[0].recording->start, kTen);
    // Camera 1 over the whole day leaves the single channel 1 row.
    pane->SetFilter(ListFilter::kAllKinds, 1, QTime(0, 0), QTime(23, 59, 59));
    pane->ApplyFilter();
    ASSERT_EQ(pane->Model().rowCount(), 1);
    EXPECT_EQ(pane->Model().Rows()[0].Channel(), 1);
}

TEST_F(FileListPaneTest, DoubleClickOnTheTimelinePlaysTheCoveringFilesAndSeeks) {
    // Channels 0 and 5 start together at 10:00; a shorter channel 0 file follows an hour later.
    card.Write("2015-01-09", 0, kTen, 20);
    card.Write("2015-01-09", 5, kTen, 20);
    card.Write("2015-01-09", 0, kTen + 3600, 2);
    Search();
    CWndChannelRecord* timeline = tab->Timeline();
    EXPECT_EQ(timeline->ShownRows(), 8) << "channel 6 needs eight rows";
    EXPECT_EQ(timeline->Timeline().Combined().size(), 2u);
    QSignalSpy open(pane.get(), &CDlgPaneFilelist::openPlaySet);
    QSignalSpy seek(pane.get(), &CDlgPaneFilelist::seek);
    QSignalSpy close(pane.get(), &CDlgPaneFilelist::closePlayback);
    // Zoom in around 10:00 so that a pixel is a few seconds.
    timeline->SetPlayPosition(kTen);
    for (int i = 0; i < 5; ++i) {
        timeline->ZoomIn();
    }
    // The second of the day 36010 is 10:00:10, so the double click lands inside both 10:00 files.
    const int x = timeline->XOfSecond(10 * 3600 + 10);
    QTest::mouseDClick(timeline, Qt::LeftButton, {}, QPoint(x, timeline->PlotRect().center().y()));
    ASSERT_EQ(open.count(), 1);
    // The earlier playback is closed once before the set opens.
    EXPECT_EQ(close.count(), 1);
    const auto set = open.at(0).at(0).value<PlaySet>();
    ASSERT_EQ(set.files.size(), 2);
    EXPECT_EQ(set.files[0].channel, 0);
    EXPECT_EQ(set.files[1].channel, 5);
    EXPECT_EQ(set.start, kTen);
    ASSERT_EQ(seek.count(), 1);
    // The seek is about 10 s into the set. A tolerance of 2 allows for pixel rounding after
    // zooming.
    EXPECT_NEAR(seek.at(0).at(0).toInt(), 10, 2);
    EXPECT_TRUE(pane->Model().IsPlaying(0));
    EXPECT_TRUE(pane->Model().IsPlaying(1));
    EXPECT_EQ(pane->Model().data(pane->Model().index(0, 0), Qt::BackgroundRole).value<QColor>(),
              FileListModel::kYellow);
}

TEST_F(FileListPaneTest, ChannelContinuationAndFollowingPeriodWrap) {
    // Two back-to-back channel 0 files start at kTen and at kTen + 10.
    card.Write("2015-01-09", 0, kTen, 10);
    card.Write("2015-01-09", 0, kTen + 10, 10);
    Search();
    ASSERT_EQ(pane->Model().rowCount(), 2);
    QSignalSpy open(pane.get(), &CDlgPaneFilelist::openPlaySet);
    pane->Play(0);
    ASSERT_EQ(open.count(), 1);
    // The second signal argument is false for a new playback.
    EXPECT_FALSE(open.at(0).at(1).toBool()) << "a new playback";
    pane->channelEnded(0);
    // A time past the first file's end, moving forward, opens the second file into the open
    // playback.
    pane->continueAt(kTen + 11, true);
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.at(1).at(0).value<PlaySet>().start, kTen + 10);
    EXPECT_TRUE(open.at(1).at(1).toBool()) << "added to the open playback";
    EXPECT_TRUE(pane->Model().IsPlaying(1));
    EXPECT_FALSE(pane->Model().IsPlaying(0));
    // Backwards past the start of the second file: the first opens again.
    pane->channelEnded(0);
    pane->continueAt(kTen + 8, false);
    ASSERT_EQ(open.count(), 3);
    EXPECT_EQ(open.at(2).at(0).value<PlaySet>().start, kTen);

    // Following period after the last row wraps to the first.
    pane->Play(1);
    open.clear();
    pane->followingPeriod();
    ASSERT_GE(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).value<PlaySet>().start, kTen);
    open.clear();
    pane->precedingPeriod();
    ASSERT_GE(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).value<PlaySet>().start, kTen + 10);
}

TEST_F(FileListPaneTest, TheWindowMayNotCloseWhileASearchRuns) {
    for (int i = 0; i < 8; ++i) {
        // GpsAccel info is used to keep the search running long enough to be caught mid-way.
        card.Write("2015-01-09", 0, kTen + i * 60, 1, mkcard::InfoMode::GpsAccel);
    }
    CDlgPaneFilelist list(CDlgPaneFilelist::Mode::Recordings, QString());
    QSignalSpy started(&list, &CDlgPaneFilelist::searchStarting);
    list.SearchLocation(card.Root());
    ASSERT_TRUE(started.wait(20000));
    // While the search runs, the pane refuses to close and its browse button reads Stop.
    EXPECT_FALSE(list.CanClose());
    EXPECT_EQ(list.BrowseButton()->text(), QStringLiteral("Stop"));
    QTest::mouseClick(list.BrowseButton(), Qt::LeftButton);  // stop
    // After stopping, the pane may close again and the button is enabled again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.CanClose(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.BrowseButton()->isEnabled(); }, 5000));
}

}  // namespace
}  // namespace tv
