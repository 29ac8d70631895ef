/*
 * Holds the single search behind the exported calls. Start checks the port, stops any running
 * search, loads the settings, chooses targets, and starts a CDeviceSearch whose reports are tagged
 * with the generation current at its start. Deliver passes on only reports whose generation is
 * still current. Replace swaps in the new search and halts the old ones outside the control lock;
 * one that is being replaced from its own thread is parked instead.
 */
#include "scoutlink/CScoutLink.h"

#include "common/CAutoLock.h"
#include "common/DiagLog.h"
#include "scoutlink/CProbeTargets.h"
#include "scoutlink/CSearchSettings.h"

namespace tv {

CScoutLink& CScoutLink::Instance() {
    static CScoutLink instance;
    return instance;
}

CScoutLink::~CScoutLink() {
    Stop();
}

void CScoutLink::SetCallBack(void* user, SCOUTLINK_SearchCallBack callback) {
    CAutoLock lock(&reportLock_);
    callback_ = callback;
    user_ = user;
}

int32_t CScoutLink::Start(int32_t port) {
    // An out-of-range port returns 1 without touching a running search.
    if (port < 1 || port > 65535) {
        TV_LOG(3, "SCOUTLINK_StartSearchDevice bad port %d", port);
        return 1;
    }
    Stop();
    CSearchSettings settings = CSearchSettings::Load(CSearchSettings::DefaultIniPath());
    std::vector<uint32_t> targets =
        CProbeTargets::Choose(settings.loopbackOnly ? std::vector<CProbeTargets::Interface>{}
                                                    : CProbeTargets::SystemInterfaces(),
                              settings.loopbackOnly);
    TV_LOG(2, "SCOUTLINK_StartSearchDevice port %d loopbackOnly %d searchMs %u", port,
           settings.loopbackOnly ? 1 : 0, settings.searchMs);

    uint64_t generation = 0;
    {
        CAutoLock lock(&reportLock_);
        // Stop already raised the generation, and this second raise gives the new search its own
        // number. From 0, Stop makes it 1 and the search gets 2; a later Stop makes it 3, so a
        // late report tagged 2 is dropped.
        generation = ++generation_;
    }
    auto search =
        std::make_unique<CDeviceSearch>([this, generation](DeviceRecord* record, int32_t status) {
            Deliver(generation, record, status);
        });
    if (!search->Begin(static_cast<uint16_t>(port), targets, settings.loopbackOnly,
                       settings.searchMs)) {
        // The new search is destroyed here and never becomes current.
        TV_LOG(3, "SCOUTLINK_StartSearchDevice failed");
        return 1;
    }
    Replace(std::move(search));
    return 0;
}

void CScoutLink::Stop() {
    {
        // Waits for a result function running on another thread; after this no report of the
        // searches started so far passes Deliver.
        CAutoLock lock(&reportLock_);
        ++generation_;
    }
    Replace(nullptr);
}

void CScoutLink::Deliver(uint64_t generation, DeviceRecord* record, int32_t status) {
    CAutoLock lock(&reportLock_);
    // Stale reports, and reports with no result function set, are dropped while the lock is held.
    if (generation != generation_ || callback_ == nullptr) {
        return;
    }
    callback_(record, status, user_);
}

void CScoutLink::Replace(std::unique_ptr<CDeviceSearch> next) {
    std::vector<std::unique_ptr<CDeviceSearch>> finished;
    {
        CAutoLock control(&controlLock_);
        if (search_) {
            parked_.push_back(std::move(search_));
        }
        search_ = std::move(next);
        std::vector<std::unique_ptr<CDeviceSearch>> keep;
        for (std::unique_ptr<CDeviceSearch>& parked : parked_) {
            if (parked->OnSearchThread()) {
                // Halt with 0 only signals; this search's thread returns, and a later Replace from
                // another thread disposes of it.
                parked->Halt(0);
                keep.push_back(std::move(parked));
            } else {
                finished.push_back(std::move(parked));
            }
        }
        parked_ = std::move(keep);
    }
    // The wait happens after the control lock is released, so a slow halt of up to kHaltMs does
    // not hold that lock.
    for (std::unique_ptr<CDeviceSearch>& search : finished) {
        Dispose(std::move(search));
    }
}

void CScoutLink::Dispose(std::unique_ptr<CDeviceSearch> search) {
    if (!search->Halt(kHaltMs)) {
        // Its thread still runs and uses it: leave it alive rather than free it under the thread.
        TV_LOG(3, "CScoutLink search %08x did not end, left running", search->SearchId());
        [[maybe_unused]] CDeviceSearch* leaked = search.release();
    }
}

}  // namespace tv
