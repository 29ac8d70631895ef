#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "scoutlink.h"

namespace tv {

// Registers itself as the result function and keeps every report.
class SearchCollector {
  public:
    struct Report {
        int32_t status;
        bool hasRecord;
        std::string name;
        std::string ip;
    };

    SearchCollector() { SCOUTLINK_SetSearchCallBack(this, &SearchCollector::OnResult); }
    ~SearchCollector() {
        SCOUTLINK_StopSearchDevice();
        SCOUTLINK_SetSearchCallBack(nullptr, nullptr);
    }
    SearchCollector(const SearchCollector&) = delete;
    SearchCollector& operator=(const SearchCollector&) = delete;

    // Waits up to timeout for the end report; true when it came.
    bool WaitEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return EndedLocked(); });
    }
    std::vector<Report> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Runs inside the result function, on the search thread, after the report is kept.
    void SetHook(void (*hook)(const Report&)) { hook_.store(hook); }

  private:
    static void OnResult(DeviceRecord* record, int32_t status, void* user) {
        auto* self = static_cast<SearchCollector*>(user);
        Report report{status, record != nullptr, record ? record->name : "",
                      record ? record->ip : ""};
        {
            std::lock_guard lock(self->mutex_);
            self->reports_.push_back(report);
            self->changed_.notify_all();
        }
        if (auto* hook = self->hook_.load()) {
            hook(report);
        }
    }
    bool EndedLocked() const { return !reports_.empty() && reports_.back().status < 0; }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
    // Set by the test thread while the search thread may be reading it.
    std::atomic<void (*)(const Report&)> hook_{nullptr};
};

}  // namespace tv
