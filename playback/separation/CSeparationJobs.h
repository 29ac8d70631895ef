#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tv {

class CGpsSeparation;

// The separation jobs handed out by the library, so that no handle outlives its job or is
// used after it was freed: a closed or unknown handle is refused, a job is kept alive while an
// export works on it, and a job closed from its own callback is freed once its worker has
// ended, by the next call from another thread or when the library is unloaded.
class CSeparationJobs {
  public:
    // The library's list.
    static CSeparationJobs& Library();

    CSeparationJobs() = default;
    ~CSeparationJobs() = default;
    CSeparationJobs(const CSeparationJobs&) = delete;
    CSeparationJobs& operator=(const CSeparationJobs&) = delete;

    CGpsSeparation* Add(std::shared_ptr<CGpsSeparation> job);
    // Null for a null, unknown or closed handle.
    std::shared_ptr<CGpsSeparation> Find(const CGpsSeparation* handle);
    // Closes the job and forgets the handle; 1 for a null, unknown or closed handle.
    int Close(const CGpsSeparation* handle);
    // Closes every job still open and waits for the workers of closed ones: their readers must
    // go before the plug-ins are unloaded.
    void CloseAll();
    // Jobs not yet freed, closed ones included.
    size_t Count();

  private:
    // Frees closed jobs whose worker has ended. Under mutex_.
    void Reap();

    std::mutex mutex_;
    std::map<const CGpsSeparation*, std::shared_ptr<CGpsSeparation>> open_;
    std::vector<std::shared_ptr<CGpsSeparation>> closed_;
};

}  // namespace tv
