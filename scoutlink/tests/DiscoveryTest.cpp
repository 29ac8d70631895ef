// Searches on loopback against simulated recorders (the test programs limit the search to
// loopback before anything runs).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "scoutlink.h"
#include "scoutlink/CDiscoveryCodec.h"
#include "scoutlink/tests/SearchCollector.h"
#include "tools/recorder-sim/CRecorderSim.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// Builds the identity a simulated recorder answers with. The record starts zeroed and strncpy
// copies at most size minus one bytes, so the last byte stays zero and a long name or address is
// cut but still terminated.
DeviceRecord Identity(const char* name, const char* ip) {
    DeviceRecord record{};
    std::strncpy(record.name, name, sizeof record.name - 1);
    std::strncpy(record.ip, ip, sizeof record.ip - 1);
    std::strcpy(record.model, "SIM-4");
    return record;
}

// Simulated recorders that share one free loopback port.
class Recorders {
  public:
    // The first call opens with port_ still 0 and takes the port that simulator got, so every
    // later simulator opens on that same port. EXPECT is used here because a gtest ASSERT cannot
    // sit in a function that returns a reference.
    CRecorderSim& Add(const char* name, const char* ip, uint32_t delayMs = 0) {
        sims_.push_back(std::make_unique<CRecorderSim>(Identity(name, ip), delayMs));
        CRecorderSim& sim = *sims_.back();
        EXPECT_TRUE(sim.Open(port_)) << sim.Error();
        port_ = sim.Port();
        return sim;
    }
    // Starts the simulators in the order they were added; the tests call it only after every Add.
    void Run() {
        for (auto& sim : sims_) {
            ASSERT_TRUE(sim->Run());
        }
    }
    int Port() const { return port_; }

  private:
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<CRecorderSim>> sims_;
};

// Answers arrive in no fixed order, so the first two reports must carry statuses 0 and 1 but their
// recorders are compared as a set; the end report comes third and has no record.
TEST(Discovery, TwoRecordersAreReportedThenTheEnd) {
    SearchCollector collector;
    Recorders recorders;
    recorders.Add("Alpha", "127.0.0.2");
    recorders.Add("Bravo", "127.0.0.3");
    recorders.Run();

    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_TRUE(collector.WaitEnd());
    std::vector<SearchCollector::Report> reports = collector.Reports();
    ASSERT_EQ(reports.size(), 3u);
    std::set<std::string> found;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(reports[i].status, static_cast<int32_t>(i));
        EXPECT_TRUE(reports[i].hasRecord);
        found.insert(reports[i].name + "@" + reports[i].ip);
    }
    EXPECT_EQ(found, (std::set<std::string>{"Alpha@127.0.0.2", "Bravo@127.0.0.3"}));
    EXPECT_EQ(reports[2].status, SCOUTLINK_STATUS_END);
    EXPECT_FALSE(reports[2].hasRecord);

    // The search has ended: stopping it now reports nothing more.
    SCOUTLINK_StopSearchDevice();
    EXPECT_EQ(collector.Reports().size(), 3u);
}

TEST(Discovery, NoAnswerStillEnds) {
    SearchCollector collector;
    Recorders recorders;
    // Without Run the simulator only holds the port, so the search ends when its time runs out and
    // gives a single end report.
    recorders.Add("Nobody home", "127.0.0.1");  // only to find a free port; never answers
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_TRUE(collector.WaitEnd());
    std::vector<SearchCollector::Report> reports = collector.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].status, SCOUTLINK_STATUS_END);
}

TEST(Discovery, NothingIsReportedAfterStop) {
    SearchCollector collector;
    Recorders recorders;
    // A 600 ms answer delay outlasts the 50 ms before the stop, so the answer leaves the simulator
    // only after the search has been stopped.
    CRecorderSim& late = recorders.Add("Late", "127.0.0.2", 600);
    recorders.Run();
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(SCOUTLINK_StopSearchDevice(), 0);
    // The answer goes out after the stop, and the search time runs out: neither is reported.
    for (int i = 0; i < 60 && late.ProbesAnswered() == 0; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    // The loop above waits up to 60 × 50 ms, three seconds, so this check knows the late answer
    // really went out.
    EXPECT_EQ(late.ProbesAnswered(), 1);
    EXPECT_FALSE(collector.WaitEnd(2000ms));
    EXPECT_TRUE(collector.Reports().empty());
}

TEST(Discovery, StopFromInsideTheResultFunction) {
    SearchCollector collector;
    // The hook stops the search on the search thread, inside the result function, right after the
    // first report is kept.
    collector.SetHook([](const SearchCollector::Report&) { SCOUTLINK_StopSearchDevice(); });
    Recorders recorders;
    recorders.Add("Alpha", "127.0.0.2");
    recorders.Add("Bravo", "127.0.0.3");
    recorders.Run();
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    // Longer than the search time: the end would have come by now.
    EXPECT_FALSE(collector.WaitEnd(2000ms));
    std::vector<SearchCollector::Report> reports = collector.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].status, 0);

    // The search halted from its own thread is cleaned up by the next start.
    collector.SetHook(nullptr);
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_TRUE(collector.WaitEnd());
    // Reports accumulate in the same collector: 1 from the halted search plus two answers and an
    // end from this one makes 4.
    EXPECT_EQ(collector.Reports().size(), 4u);
}

TEST(Discovery, MalformedAndOversizedAnswersAreIgnored) {
    SearchCollector collector;
    Recorders recorders;
    CRecorderSim& sim = recorders.Add("Mixed", "127.0.0.2");
    // Seven datagrams answer each probe and only the last is valid: a wrong first byte, another
    // search id, a copy cut by three bytes, an oversized copy, 60000 filler bytes and an empty
    // datagram. Exactly one record plus the end must come through.
    sim.SetAnswerMaker([](uint32_t searchId) {
        DeviceRecord good = Identity("Good", "127.0.0.2");
        std::vector<uint8_t> valid = CDiscoveryCodec::EncodeAnswer(searchId, good);
        std::vector<uint8_t> badMagic = valid;
        badMagic[0] = 'X';
        std::vector<uint8_t> otherSearch = CDiscoveryCodec::EncodeAnswer(searchId + 1, good);
        std::vector<uint8_t> cut(valid.begin(), valid.end() - 3);
        // A valid answer padded with an unknown field past the size limit.
        std::vector<uint8_t> oversized = valid;
        // Each pass appends 202 bytes, the bytes 99 and 200 followed by 200 'p', so three passes
        // add 606 bytes to the valid answer.
        for (int i = 0; i < 3; ++i) {
            oversized.push_back(99);
            oversized.push_back(200);
            oversized.insert(oversized.end(), 200, 'p');
        }
        // Bytes 6 and 7 get the new body length, high byte first, so the header agrees with the
        // datagram's size and only the size limit can reject it.
        size_t body = oversized.size() - CDiscoveryCodec::kHeaderSize;
        oversized[6] = static_cast<uint8_t>(body >> 8);
        oversized[7] = static_cast<uint8_t>(body);
        std::vector<uint8_t> huge(60000, 0xAB);
        return std::vector<std::vector<uint8_t>>{badMagic, otherSearch, cut,  oversized,
                                                 huge,     {},          valid};
    });
    recorders.Run();
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_TRUE(collector.WaitEnd());
    std::vector<SearchCollector::Report> reports = collector.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].name, "Good");
    EXPECT_EQ(reports[0].status, 0);
    EXPECT_EQ(reports[1].status, SCOUTLINK_STATUS_END);
}

TEST(Discovery, StartWhileSearchingReplacesTheSearch) {
    SearchCollector collector;
    Recorders recorders;
    // The answer is held back 200 ms, so the second start comes before any answer arrives; every
    // report asserted below must belong to the replacing search.
    recorders.Add("Alpha", "127.0.0.2", 200);
    recorders.Run();
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(recorders.Port()), 0);
    ASSERT_TRUE(collector.WaitEnd());
    // Only the second search reports: its one answer and its end.
    std::vector<SearchCollector::Report> reports = collector.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].name, "Alpha");
    EXPECT_EQ(reports[1].status, SCOUTLINK_STATUS_END);
}

TEST(Discovery, RefusedStartsAndIdleStop) {
    SearchCollector collector;
    EXPECT_EQ(SCOUTLINK_StopSearchDevice(), 0);
    // Port 0, a negative port and anything above 65535 are refused with 1 and start nothing; the
    // stop above, made while idle, returns 0.
    for (int32_t port : {0, -1, 65536, 1 << 30}) {
        EXPECT_EQ(SCOUTLINK_StartSearchDevice(port), 1) << port;
    }
    EXPECT_FALSE(collector.WaitEnd(300ms));
    EXPECT_TRUE(collector.Reports().empty());
}

}  // namespace
}  // namespace tv
