// The facades over the real playback library and plug-in, on recordings from the card writer.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

#include "FacadeCard.h"
#include "common/testing/TempFolder.h"
#include "player/app/CSetting.h"
#include "player/models/AccelStore.h"
#include "player/models/TrackStore.h"
#include "player/playback/CAVConvertor.h"
#include "player/playback/CAVFileFactory.h"
#include "player/playback/CAVPlayer.h"
#include "player/playback/PasswordPrompt.h"
#include "player/playback/PlaybackLibrary.h"

namespace tv {
namespace {

// Upper bound for each wait on the library's threads, generous so that slow machines still pass.
constexpr int kWaitMs = 30000;

// Answers the password protocol from a script: each AskPassword takes the next answer (a
// password, stored as the dialog stores it, or nothing for Cancel); each AskRetry the next
// retry answer. An exhausted script cancels.
class ScriptedPrompt : public PasswordPrompt {
  public:
    explicit ScriptedPrompt(CSetting& setting) : setting_(setting) {}

    // Answers for AskPassword, in order. A nullopt at the front is never popped, so it cancels
    // every later ask.
    std::deque<std::optional<QString>> passwords;
    std::deque<bool> retries;
    // Call counts that the tests compare to see how often the protocol asked.
    int askedPassword = 0;
    int askedRetry = 0;

    bool AskPassword() override {
        ++askedPassword;
        if (passwords.empty() || !passwords.front()) {
            return false;
        }
        // Stores the password in the settings as the real dialog does, before the protocol's next
        // attempt reads it.
        setting_.StorePassword(*passwords.front());
        passwords.pop_front();
        return true;
    }
    bool AskRetry() override {
        ++askedRetry;
        if (retries.empty()) {
            return false;
        }
        const bool retry = retries.front();
        retries.pop_front();
        return retry;
    }

  private:
    CSetting& setting_;
};

// Shares one library and one set of recordings across the suite, with fresh settings, prompt,
// factory and player for each test.
class FacadeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        library_ = new PlaybackLibrary();  // NOLINT(cppcoreguidelines-owning-memory)
        card_ = new FacadeCard();          // NOLINT(cppcoreguidelines-owning-memory)
    }
    static void TearDownTestSuite() {
        delete card_;     // NOLINT(cppcoreguidelines-owning-memory)
        // The library goes last, because every playback object must be gone before it.
        delete library_;  // NOLINT(cppcoreguidelines-owning-memory)
    }

    // Settings live under a fresh temporary root, so no test sees another test's saved password.
    FacadeTest()
        : setting_(ProgramFolders::UnderRoot(QString::fromStdString(root_.Folder()))),
          prompt_(setting_) {
        setting_.Load(CommandLine());
        player_ = std::make_unique<CAVPlayer>(factory_, setting_);
        player_->SetPasswordPrompt(&prompt_);
    }
    // The player is reset in the body, so it is gone before the factory and settings it uses are
    // destroyed.
    ~FacadeTest() override { player_.reset(); }

    static QList<PeriodFile> Files(std::initializer_list<std::pair<QString, int>> files) {
        QList<PeriodFile> list;
        for (const auto& [path, channel] : files) {
            list.push_back(PeriodFile{path, channel, 0});
        }
        return list;
    }
    CAVPlayer::OpenResult Open(const QList<PeriodFile>& files, bool add = false) {
        // One zero window handle per file.
        return player_->OpenPeriod(files, QList<quintptr>(files.size(), 0), add, {});
    }
    std::string SavedPassword() const {
        const char* password = setting_.PasswordPointer();
        // A missing password reads as "(none)", so comparisons never build a string from null.
        return password != nullptr ? std::string(password) : std::string("(none)");
    }

    static PlaybackLibrary* library_;
    static FacadeCard* card_;
    TempFolder root_;
    CSetting setting_;
    ScriptedPrompt prompt_;
    CAVFileFactory factory_;
    std::unique_ptr<CAVPlayer> player_;
};

PlaybackLibrary* FacadeTest::library_ = nullptr;
FacadeCard* FacadeTest::card_ = nullptr;

TEST_F(FacadeTest, OpenCloseAndTheEmptyObject) {
    EXPECT_FALSE(player_->IsOpen());
    EXPECT_EQ(player_->GetPlayTime(), 0);
    EXPECT_EQ(player_->GetClock(), 0u);
    // With nothing open, a capture fails.
    EXPECT_FALSE(player_->Capture(-1, card_->Folder() + "x"));

    QSignalSpy opened(player_.get(), &CAVPlayer::periodOpened);
    ASSERT_EQ(Open(Files({{card_->Gps0(), 0}, {card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    EXPECT_TRUE(player_->IsOpen());
    EXPECT_EQ(player_->OpenChannels(), (QList<int>{0, 1}));
    ASSERT_EQ(opened.count(), 1);
    const auto current = opened[0][0].value<FileInfo>();
    EXPECT_EQ(current.lengthMs, 2000u);
    EXPECT_EQ(current.start.time(), QTime(8, 15, 0));
    EXPECT_EQ(opened[0][1].toByteArray().size(), 100);
    EXPECT_FALSE(opened[0][3].toBool());
    // Channel 1's file is Gps1, which was written 7 s long.
    EXPECT_EQ(player_->GetFileInfo(1)->lengthMs, 7000u);

    // The clock runs from the first frame.
    ASSERT_TRUE(QTest::qWaitFor([this] { return player_->GetClock() > 0; }, kWaitMs));
    // The clock runs on the recording's own time line, so it is at least the file's startUs.
    EXPECT_GE(player_->GetClock(), current.startUs);

    player_->Close();
    EXPECT_FALSE(player_->IsOpen());
    EXPECT_TRUE(player_->OpenChannels().isEmpty());
    // A missing file fails without ever reaching the password prompt.
    EXPECT_EQ(Open(Files({{card_->Missing(), 0}})), CAVPlayer::OpenResult::Failed);
    EXPECT_FALSE(player_->IsOpen());
    EXPECT_EQ(prompt_.askedPassword, 0);
}

TEST_F(FacadeTest, RatesStayWithinTheTableAndRestartWithANewPeriod) {
    ASSERT_EQ(Open(Files({{card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    for (int i = 0; i < 5; ++i) {
        player_->Faster();
    }
    // Five steps from 0 give 5. The sixth step reaches 6, the top, and further steps stay there.
    EXPECT_EQ(player_->Rate(), 5);
    EXPECT_EQ(player_->Faster(), 6);
    EXPECT_EQ(player_->Faster(), 6);
    for (int i = 0; i < 12; ++i) {
        player_->Slower();
    }
    // Twelve steps down from 6 reach -6, the bottom.
    EXPECT_EQ(player_->Rate(), -6);
    EXPECT_EQ(player_->Slower(), -6);
    EXPECT_EQ(player_->ToggleBackward(), CAVPlayer::FrameMode::Backward);

    // Channels added to the running period keep its rate and frame mode.
    EXPECT_EQ(Open(Files({{card_->Gps0(), 0}}), true), CAVPlayer::OpenResult::Opened);
    // The rate and the backward mode survive the add.
    EXPECT_EQ(player_->Rate(), -6);
    EXPECT_EQ(player_->CurrentFrameMode(), CAVPlayer::FrameMode::Backward);
    EXPECT_EQ(player_->OpenChannels(), (QList<int>{0, 1}));

    // A new period starts at normal speed, forward.
    ASSERT_EQ(Open(Files({{card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    // The new period resets the rate to 0 and the mode to forward.
    EXPECT_EQ(player_->Rate(), 0);
    EXPECT_EQ(player_->CurrentFrameMode(), CAVPlayer::FrameMode::Forward);
    EXPECT_EQ(player_->Faster(), 1);

    // Nothing open: nothing changes.
    player_->Close();
    // The rate stays at 1, the value set before Close.
    EXPECT_EQ(player_->Faster(), 1);
    EXPECT_EQ(player_->ToggleKeyFramesOnly(), CAVPlayer::FrameMode::Forward);
}

TEST_F(FacadeTest, FailedAddEndsThePlayback) {
    ASSERT_EQ(Open(Files({{card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    QSignalSpy ended(player_.get(), &CAVPlayer::playbackEnded);
    // A failed add ends the whole period, not just the added channel.
    EXPECT_EQ(Open(Files({{card_->Missing(), 0}}), true), CAVPlayer::OpenResult::PlaybackEnded);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(player_->IsOpen());
    EXPECT_TRUE(player_->OpenChannels().isEmpty());
}

TEST_F(FacadeTest, PauseAndSteps) {
    ASSERT_EQ(Open(Files({{card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    player_->SelectChannel(1);
    // TogglePause returns the new paused state.
    EXPECT_TRUE(player_->TogglePause());
    EXPECT_FALSE(player_->TogglePause());
    player_->StepFrame(CAVPlayer::Step::Forward);
    // A frame step leaves the player paused.
    EXPECT_TRUE(player_->IsPaused());
    EXPECT_FALSE(player_->TogglePause());
    player_->SeekPermille(500);
    // 500 permille of Gps1's 7000 ms is 3500 ms, which the play time must reach.
    ASSERT_TRUE(QTest::qWaitFor([this] { return player_->GetPlayTime(1) >= 3500; }, kWaitMs));

    // A channel that continues into a paused period joins it paused: the clock stands.
    EXPECT_TRUE(player_->TogglePause());
    EXPECT_EQ(Open(Files({{card_->Gps0(), 0}}), true), CAVPlayer::OpenResult::Opened);
    EXPECT_TRUE(player_->IsPaused());
    const quint64 clock = player_->GetClock();
    // 300 ms of waiting must not move a paused clock.
    QTest::qWait(300);
    EXPECT_EQ(player_->GetClock(), clock);
    EXPECT_FALSE(player_->TogglePause());
    // Resuming lets the clock move again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player_->GetClock() > clock; }, kWaitMs));
}

// The end arrives on the GUI thread, one signal per channel, and the object is empty after the
// last one.
TEST_F(FacadeTest, ChannelEndsReachTheGuiThread) {
    std::vector<int> ended;
    bool offGuiThread = false;
    QObject::connect(player_.get(), &CAVPlayer::channelEnded, player_.get(), [&](int channel) {
        // Any call off the GUI thread would mean the end bypassed the callback queue's drain.
        offGuiThread |= QThread::currentThread() != qApp->thread();
        ended.push_back(channel);
    });
    ASSERT_EQ(Open(Files({{card_->Gps0(), 0}, {card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    // Six steps up reach the top rate, so both recordings end quickly.
    for (int i = 0; i < 6; ++i) {
        player_->Faster();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, kWaitMs));
    // Gps0 runs 2 s and Gps1 runs 7 s, so channel 0 ends first.
    EXPECT_EQ(ended, (std::vector<int>{0, 1}));
    EXPECT_FALSE(offGuiThread);
    EXPECT_FALSE(player_->IsOpen());
}

// Two channels deliver GPS: the map follows one at a time, and the second one takes over when
// the first stops.
TEST_F(FacadeTest, GpsFollowsOneChannelAndMovesOnWhenItStops) {
    std::vector<char> sources;  // 'N' channel 0's route, 'S' channel 1's
    std::vector<quint64> times;
    int sensors = 0;
    QObject::connect(player_.get(), &CAVPlayer::gpsBlock, player_.get(),
                     [&](const GpsBlock& block, quint64 timeUs) {
                         // Gps0 was written in the northern hemisphere and Gps1 in the southern,
                         // so the sign of the latitude names the source.
                         sources.push_back(block.latitude > 0 ? 'N' : 'S');
                         times.push_back(timeUs);
                     });
    QObject::connect(player_.get(), &CAVPlayer::sensorRecord, player_.get(),
                     [&](const SensorRecord& record, quint64) {
                         // The card writer's acceleration records carry a divisor of 1024.
                         EXPECT_EQ(record.divisor, 1024);
                         ++sensors;
                     });
    QSignalSpy ended(player_.get(), &CAVPlayer::channelEnded);
    ASSERT_EQ(Open(Files({{card_->Gps0(), 0}, {card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    for (int i = 0; i < 3; ++i) {
        // Three steps up shorten the wait without skipping the GPS frames.
        player_->Faster();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, kWaitMs));
    const std::string order(sources.begin(), sources.end());
    SCOPED_TRACE(order);
    // One switch at most, from channel 0 to channel 1, and channel 1 in the end.
    ASSERT_FALSE(order.empty());
    // No switch back from channel 1 to channel 0.
    EXPECT_EQ(order.find("SN"), std::string::npos);
    // Channel 1 runs 5 s longer, so its route ends the order.
    EXPECT_EQ(order.back(), 'S');
    // Positions reach the map in time order.
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_GT(sensors, 0);
}

TEST_F(FacadeTest, PasswordAskedAgainAfterAWrongOne) {
    // No saved password gives 2. "1111" gives 2 again, is cleared, and the retry is answered yes.
    // The card's password then opens both files: two asks and one retry.
    prompt_.passwords = {QString("1111"), QString(FacadeCard::kPassword)};
    prompt_.retries = {true};
    ASSERT_EQ(Open(Files({{card_->Locked0(), 0}, {card_->Locked1(), 1}})),
              CAVPlayer::OpenResult::Opened);
    EXPECT_EQ(prompt_.askedPassword, 2);
    EXPECT_EQ(prompt_.askedRetry, 1);
    // Saved ("SAVE" is 1 by default): the next open asks nothing.
    EXPECT_EQ(SavedPassword(), FacadeCard::kPassword);
    // The saved password opens Locked0 again, so the ask count stays at 2.
    ASSERT_EQ(Open(Files({{card_->Locked0(), 0}})), CAVPlayer::OpenResult::Opened);
    EXPECT_EQ(prompt_.askedPassword, 2);
}

TEST_F(FacadeTest, PasswordCancelLeavesNothingOpen) {
    // A cancel at the first ask turns the wrong-password result into Failed.
    prompt_.passwords = {std::nullopt};
    EXPECT_EQ(Open(Files({{card_->Locked0(), 0}})), CAVPlayer::OpenResult::Failed);
    EXPECT_EQ(prompt_.askedPassword, 1);
    EXPECT_FALSE(player_->IsOpen());

    // Cancel at the retry question after a wrong password: the wrong one is not kept.
    prompt_.passwords = {QString("1111")};
    // "1111" gives a second wrong answer, and the retry question is answered no.
    prompt_.retries = {false};
    EXPECT_EQ(Open(Files({{card_->Locked0(), 0}})), CAVPlayer::OpenResult::Failed);
    EXPECT_EQ(prompt_.askedRetry, 1);
    // The protocol cleared "1111" after the second wrong answer.
    EXPECT_EQ(SavedPassword(), "(none)");
    EXPECT_FALSE(player_->IsOpen());
}

TEST_F(FacadeTest, PasswordNotSavedIsAskedForAgain) {
    // With saving off, Run forgets the password after each open.
    setting_.SetSavePassword(false);
    prompt_.passwords = {QString(FacadeCard::kPassword), QString(FacadeCard::kPassword)};
    ASSERT_EQ(Open(Files({{card_->Locked0(), 0}})), CAVPlayer::OpenResult::Opened);
    EXPECT_EQ(SavedPassword(), "(none)");
    // Locked1 therefore asks again and uses the second queued password.
    ASSERT_EQ(Open(Files({{card_->Locked1(), 1}})), CAVPlayer::OpenResult::Opened);
    EXPECT_EQ(prompt_.askedPassword, 2);
    // An unprotected recording never asks.
    ASSERT_EQ(Open(Files({{card_->Gps0(), 0}})), CAVPlayer::OpenResult::Opened);
    // The ask count is unchanged from the two protected opens.
    EXPECT_EQ(prompt_.askedPassword, 2);
}

TEST_F(FacadeTest, SoundFollowsTheSelectionAndEfficientIsSaved) {
    CAVPlayer::OpenOptions options;
    options.soundOn = true;
    options.volume = 30;
    options.selectedChannel = 1;
    const QList<PeriodFile> files = Files({{card_->Gps0(), 0}, {card_->Gps1(), 1}});
    // Two zero window handles, one per file.
    ASSERT_EQ(player_->OpenPeriod(files, {0, 0}, false, options), CAVPlayer::OpenResult::Opened);
    EXPECT_TRUE(player_->SoundOn());
    EXPECT_EQ(player_->Volume(), 30);
    EXPECT_EQ(player_->CurrentChannel(), 1);
    // At the open, the sound follows the selected channel.
    EXPECT_EQ(player_->SoundChannel(), 1);
    player_->SelectChannel(0);
    // Moving the selection moves the sound with it while no sound channel has been set.
    EXPECT_EQ(player_->SoundChannel(), 0);

    // A sound channel chosen in the control bar stays when the selection moves.
    player_->SetSoundChannel(1);
    player_->SoundOff();
    EXPECT_FALSE(player_->SoundOn());
    player_->PlaySound(-1);
    // Sound switched back on returns to channel 1, the channel set by SetSoundChannel.
    EXPECT_EQ(player_->SoundChannel(), 1);
    player_->SelectChannel(1);
    player_->SelectChannel(0);
    EXPECT_EQ(player_->SoundChannel(), 1);

    // ToggleEfficient returns the new state and writes it to VIDEO/EFFICIENT at once.
    EXPECT_TRUE(player_->ToggleEfficient());
    EXPECT_EQ(setting_.ReadInt("VIDEO", "EFFICIENT", -1), 1);
    EXPECT_FALSE(player_->ToggleEfficient());
    EXPECT_EQ(setting_.ReadInt("VIDEO", "EFFICIENT", -1), 0);
    player_->Close();
    // Close turns the sound off.
    EXPECT_FALSE(player_->SoundOn());
}

TEST_F(FacadeTest, CapturesWriteBothFiles) {
    ASSERT_EQ(Open(Files({{card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    player_->SelectChannel(1);
    TempFolder out;
    const QString base = QString::fromStdString((out / "snap").string());
    // Before the first picture a capture writes nothing (and still succeeds). The JPEG is taken
    // first: a capture as the first picture arrives can write the BMP alone, so wait for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return player_->Capture(-1, base) && QFileInfo::exists(base + ".bmp") &&
                   QFileInfo::exists(base + ".jpg");
        },
        kWaitMs));
    // The card writer's pictures are 176 × 144.
    EXPECT_EQ(QImage(base + ".bmp").size(), QSize(176, 144));
    EXPECT_EQ(QImage(base + ".jpg").size(), QSize(176, 144));
    // Channel 5 is not open, so the capture fails.
    EXPECT_FALSE(player_->Capture(5, base + "-empty"));
}

TEST_F(FacadeTest, FileInformationWithoutShowing) {
    // The factory reads file information without any player or window.
    const auto info = factory_.ReadFileInfo(card_->Gps1());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->lengthMs, 7000u);
    EXPECT_EQ(info->start, QDateTime(QDate(2026, 3, 14), QTime(8, 15, 0), Qt::UTC));
    EXPECT_EQ(info->fps, 25);
    EXPECT_FALSE(factory_.ReadFileInfo(card_->Missing()).has_value());
    // An overlong path gives no information, the same as a missing file does.
    EXPECT_FALSE(factory_.ReadFileInfo(QString(300, 'x')).has_value());
}

// The reading services touch no GUI object: the file list runs them on its own thread while a
// period plays.
TEST_F(FacadeTest, ReadingOnAWorkerThreadWhilePlaying) {
    ASSERT_EQ(Open(Files({{card_->Gps0(), 0}, {card_->Gps1(), 1}})), CAVPlayer::OpenResult::Opened);
    TrackStore track;
    AccelStore accel;
    std::optional<FileInfo> info;
    bool read = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Reads Gps0's information frames into the stores while the period plays.
        read = factory_.ReadInfoFrames({PeriodFile{card_->Gps0(), 0, 0}}, track, accel);
        info = factory_.ReadFileInfo(card_->Locked0());
        done = true;
    });
    // The GUI thread goes on handling the playback's events meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, kWaitMs));
    worker.join();
    EXPECT_TRUE(read);
    // Two GPS points and 2 × 10 sensor records match two information frames of ten sensor records
    // each.
    EXPECT_EQ(track.Size(), 2u);
    EXPECT_EQ(accel.Size(), 20u);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->lengthMs, 2000u);
    // The reading left the period open.
    EXPECT_TRUE(player_->IsOpen());
}

TEST_F(FacadeTest, PictureSizeNoticeArrivesAsASignal) {
    // Native window handles and the notice window need X11, so elsewhere the test is skipped.
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server";
    }
    QWindow notice;
    notice.create();
    QWindow picture;
    picture.resize(176, 144);
    picture.create();
    picture.show();
    // The library's notices go to this window and come back as pictureSizeChanging.
    player_->SetNoticeWindow(notice.winId());
    QSignalSpy changing(player_.get(), &CAVPlayer::pictureSizeChanging);
    const QList<PeriodFile> files = Files({{card_->Gps1(), 1}});
    ASSERT_EQ(player_->OpenPeriod(files, {picture.winId()}, false, {}),
              CAVPlayer::OpenResult::Opened);
    ASSERT_TRUE(changing.wait(kWaitMs));
    EXPECT_EQ(changing[0][0].toInt(), 1);
    player_->Close();
}

TEST_F(FacadeTest, ConversionUnderThePasswordProtocol) {
    CAVConvertor convertor(factory_, setting_);
    convertor.SetPasswordPrompt(&prompt_);
    // A cancel at the first ask makes Open return 2, the wrong-password result.
    prompt_.passwords = {std::nullopt};
    EXPECT_EQ(convertor.Open(Files({{card_->Locked0(), 0}}), false, 0), 2);
    EXPECT_FALSE(convertor.IsOpen());

    prompt_.passwords = {QString(FacadeCard::kPassword)};
    // Re-encoding reports the picture size of each file.
    QList<QSize> sizes;
    // The card's password opens the file, and the sizes come back for each file.
    ASSERT_EQ(convertor.Open(Files({{card_->Locked0(), 0}}), true, 0, &sizes), 0);
    EXPECT_EQ(sizes, (QList<QSize>{QSize(176, 144)}));

    std::vector<int> states;
    bool offGuiThread = false;
    // Progress must arrive on the GUI thread, as channel ends do.
    QObject::connect(&convertor, &CAVConvertor::progress, &convertor, [&](int state, int) {
        offGuiThread |= QThread::currentThread() != qApp->thread();
        states.push_back(state);
    });
    TempFolder out;
    const QString output = QString::fromStdString((out / "out.avi").string());
    ASSERT_TRUE(convertor.Start(0, 2000, output, 0));
    // Waits until a progress of state 1 arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty() && states.back() == 1; }, kWaitMs));
    EXPECT_FALSE(offGuiThread);
    convertor.Stop();
    EXPECT_GT(QFileInfo(output).size(), 0);
    convertor.Close();
    // After Close nothing is open, so Start fails.
    EXPECT_FALSE(convertor.Start(0, 2000, output, 0));
}

}  // namespace
}  // namespace tv
