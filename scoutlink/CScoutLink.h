#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/CMutexLock.h"
#include "scoutlink.h"
#include "scoutlink/CDeviceSearch.h"

namespace tv {

// The library's one search and the registered result function behind the SCOUTLINK_ calls.
//
// A report reaches the result function only while its search is the current one; stopping or
// starting makes it stale under the report lock, which the result function runs under, so once
// Stop returns nothing more arrives. Start and Stop are meant to be called from one thread, and
// Stop also from inside the result function.
class CScoutLink {
  public:
    static constexpr uint32_t kHaltMs = 2000;

    static CScoutLink& Instance();

    CScoutLink() = default;
    ~CScoutLink();
    CScoutLink(const CScoutLink&) = delete;
    CScoutLink& operator=(const CScoutLink&) = delete;

    void SetCallBack(void* user, SCOUTLINK_SearchCallBack callback);
    int32_t Start(int32_t port);
    void Stop();

  private:
    void Deliver(uint64_t generation, DeviceRecord* record, int32_t status);
    // Makes next the current search. The searches it replaces are halted and waited for after
    // the control lock is left, except one whose own thread is calling: it is only told to end
    // and kept until a later call from another thread.
    void Replace(std::unique_ptr<CDeviceSearch> next);
    static void Dispose(std::unique_ptr<CDeviceSearch> search);

    // Lock order: the report lock is never taken while the control lock is held.
    CMutexLock reportLock_;  // held while the result function runs
    SCOUTLINK_SearchCallBack callback_ = nullptr;
    void* user_ = nullptr;
    uint64_t generation_ = 0;

    CMutexLock controlLock_;
    std::unique_ptr<CDeviceSearch> search_;
    std::vector<std::unique_ptr<CDeviceSearch>> parked_;
};

}  // namespace tv
