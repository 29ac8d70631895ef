#include "playback/separation/CSeparationJobs.h"

#include <algorithm>

#include "playback/separation/CGpsSeparation.h"

namespace tv {

CSeparationJobs& CSeparationJobs::Library() {
    static CSeparationJobs jobs;
    return jobs;
}

CGpsSeparation* CSeparationJobs::Add(std::shared_ptr<CGpsSeparation> job) {
    std::lock_guard lock(mutex_);
    Reap();
    CGpsSeparation* handle = job.get();
    open_.emplace(handle, std::move(job));
    return handle;
}

std::shared_ptr<CGpsSeparation> CSeparationJobs::Find(const CGpsSeparation* handle) {
    std::lock_guard lock(mutex_);
    Reap();
    const auto found = open_.find(handle);
    return found != open_.end() ? found->second : nullptr;
}

void CSeparationJobs::CloseAll() {
    std::vector<const CGpsSeparation*> handles;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : open_) {
            handles.push_back(entry.first);
        }
    }
    for (const CGpsSeparation* handle : handles) {
        Close(handle);
    }
    // Jobs closed from their own callbacks may still be ending: wait for their workers, which
    // release their files, before the plug-ins go.
    std::vector<std::shared_ptr<CGpsSeparation>> closing;
    {
        std::lock_guard lock(mutex_);
        closing.swap(closed_);
    }
    for (const auto& job : closing) {
        if (!job->OnWorkerThread()) {
            job->Stop();
        }
    }
}

int CSeparationJobs::Close(const CGpsSeparation* handle) {
    std::shared_ptr<CGpsSeparation> job;
    {
        std::lock_guard lock(mutex_);
        Reap();
        const auto found = open_.find(handle);
        if (found == open_.end()) {
            return 1;
        }
        job = std::move(found->second);
        open_.erase(found);
    }
    job->Close();
    if (job->OnWorkerThread()) {
        // Its worker is still inside the callback that closes it.
        std::lock_guard lock(mutex_);
        closed_.push_back(std::move(job));
    }
    // Otherwise the worker has ended: the job goes here, or with the last export still on it.
    return 0;
}

size_t CSeparationJobs::Count() {
    std::lock_guard lock(mutex_);
    Reap();
    return open_.size() + closed_.size();
}

void CSeparationJobs::Reap() {
    std::erase_if(closed_, [](const std::shared_ptr<CGpsSeparation>& job) {
        return !job->IsRunning() && !job->OnWorkerThread();
    });
}

}  // namespace tv
