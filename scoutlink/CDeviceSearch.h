#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "common/CThreadBase.h"
#include "common/UniqueFd.h"
#include "scoutlink.h"

namespace tv {

// One search: sends the probes, then collects answers on its own thread until the search time
// has passed or it is halted. Every valid answer and the end are handed to the report function.
class CDeviceSearch : public CThreadBase {
  public:
    using Report = std::function<void(DeviceRecord* record, int32_t status)>;

    explicit CDeviceSearch(Report report);
    ~CDeviceSearch() override;

    // Opens the socket (bound to loopback when loopbackOnly), sends one probe to port at each
    // target (host byte order) and starts collecting. False when no probe went out.
    bool Begin(uint16_t port, const std::vector<uint32_t>& targets, bool loopbackOnly,
               uint32_t searchMs);
    // Asks the thread to end without a further report; from any thread but the search's own,
    // waits up to timeoutMs for it. True when the thread has ended (or never ran).
    bool Halt(uint32_t timeoutMs);
    bool OnSearchThread() const { return threadId_.load() == std::this_thread::get_id(); }
    uint32_t SearchId() const { return searchId_; }

  protected:
    uint32_t ThreadBody() override;

  private:
    enum class Drain { kMore, kEmpty, kFailed };
    Drain DrainAnswers(int32_t& reported);

    Report report_;
    UniqueFd socket_;
    UniqueFd wake_;  // eventfd: readable once a halt was asked for
    uint32_t searchId_ = 0;
    uint32_t searchMs_ = 0;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> ended_{false};
};

}  // namespace tv
