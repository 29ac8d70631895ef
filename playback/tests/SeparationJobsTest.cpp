// The list of separation jobs frees every job once, also one closed from its own callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "CardRecording.h"
#include "playback/pluginhost/CAVFileMgr.h"
#include "playback/separation/CGpsSeparation.h"
#include "playback/separation/CSeparationJobs.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

struct Closer {
    CSeparationJobs* jobs = nullptr;
    CGpsSeparation* handle = nullptr;
    std::atomic<int> result{-1};

    static void OnMessage(int32_t, int32_t, void* user) {
        auto* self = static_cast<Closer*>(user);
        self->result = self->jobs->Close(self->handle);
    }
};

bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(SeparationJobsTest, EveryJobIsFreedOnceWhereverItIsClosed) {
    CAVFileMgr manager;
    manager.LoadAll(TARNVIEW_DIST_DIR "/");
    const CardRecording recording(CardRecording::GpsPlan(2));
    CSeparationJobs jobs;

    // Closed from its own end message: kept until its worker has ended, then freed by the
    // next call from another thread.
    auto job = std::make_shared<CGpsSeparation>();
    FileRecord record = recording.Record();
    ASSERT_EQ(job->Open(manager, nullptr, &record, 0, nullptr), 0);
    const std::weak_ptr<CGpsSeparation> watch = job;
    Closer closer;
    closer.jobs = &jobs;
    closer.handle = jobs.Add(std::move(job));
    closer.handle->SetMsgCallback(&closer, &Closer::OnMessage);
    ASSERT_EQ(jobs.Find(closer.handle)->Start(), 0);
    ASSERT_TRUE(Eventually([&] { return closer.result != -1; }));
    EXPECT_EQ(closer.result, 0);
    EXPECT_EQ(jobs.Find(closer.handle), nullptr);
    EXPECT_TRUE(Eventually([&] { return jobs.Count() == 0; }));
    EXPECT_TRUE(watch.expired());

    // Closed from here while an export still holds it: freed when that one lets go.
    auto second = std::make_shared<CGpsSeparation>();
    ASSERT_EQ(second->Open(manager, nullptr, &record, 0, nullptr), 0);
    const std::weak_ptr<CGpsSeparation> watchSecond = second;
    CGpsSeparation* handle = jobs.Add(std::move(second));
    std::shared_ptr<CGpsSeparation> inUse = jobs.Find(handle);
    EXPECT_EQ(jobs.Close(handle), 0);
    EXPECT_EQ(jobs.Close(handle), 1);
    EXPECT_EQ(jobs.Count(), 0u);
    EXPECT_FALSE(watchSecond.expired());
    EXPECT_EQ(inUse->Start(), 1) << "closed: nothing left to read";
    inUse.reset();
    EXPECT_TRUE(watchSecond.expired());
}

}  // namespace
}  // namespace tv
