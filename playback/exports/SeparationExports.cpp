// GPS separation jobs: one recording read on a worker thread, its information frames handed out
// as GPS text records.
#include <exception>
#include <memory>

#include "avplay.h"
#include "common/DiagLog.h"
#include "playback/exports/KinemaLibrary.h"
#include "playback/separation/CGpsSeparation.h"
#include "playback/separation/CSeparationJobs.h"

using tv::CGpsSeparation;
using tv::CSeparationJobs;

int32_t AVPLAY_OpenGPSDataSeparation(const char* plugin, FileRecord* file, int32_t channel,
                                     PasswordEntry* passwords, AVPLAY_SEPARATION* job) {
    // The plug-in name is not checked here; it goes to Open as given.
    if (file == nullptr || job == nullptr) {
        return 1;
    }
    try {
        // The job is built and opened before it is registered. When Open fails, the object is
        // dropped, *job is not written, and the plug-in's code is returned.
        auto opened = std::make_shared<CGpsSeparation>();
        const int result =
            opened->Open(tv::KinemaLibrary::Manager(), plugin, file, channel, passwords);
        if (result != 0) {
            return result;
        }
        *job = CSeparationJobs::Library().Add(std::move(opened));
        return 0;
    } catch (const std::exception& e) {
        TV_LOG(1, "AVPLAY_OpenGPSDataSeparation --- %s", e.what());
        return 1;
    }
}

int32_t AVPLAY_SetGPSDataMsgCallBack(AVPLAY_SEPARATION job, void* user,
                                     AVPLAY_SeparationMsgCallback callback) {
    // Holding the shared pointer keeps the job alive for this call, even when it is closed
    // meanwhile. An unknown handle gives 1.
    const std::shared_ptr<CGpsSeparation> found = CSeparationJobs::Library().Find(job);
    if (!found) {
        return 1;
    }
    found->SetMsgCallback(user, callback);
    return 0;
}

int32_t AVPLAY_SetGPSDataFrameCallBack(AVPLAY_SEPARATION job, void* user,
                                       AVPLAY_SeparationFrameCallback callback) {
    const std::shared_ptr<CGpsSeparation> found = CSeparationJobs::Library().Find(job);
    if (!found) {
        return 1;
    }
    found->SetFrameCallback(user, callback);
    return 0;
}

int32_t AVPLAY_StartSeparation(AVPLAY_SEPARATION job) {
    const std::shared_ptr<CGpsSeparation> found = CSeparationJobs::Library().Find(job);
    // An unknown handle gives 1; otherwise Start's own result is returned.
    return found ? found->Start() : 1;
}

int32_t AVPLAY_StopSeparation(AVPLAY_SEPARATION job) {
    const std::shared_ptr<CGpsSeparation> found = CSeparationJobs::Library().Find(job);
    if (!found) {
        return 1;
    }
    // Stop reports nothing, so any known handle gives 0.
    found->Stop();
    return 0;
}

int32_t AVPLAY_CloseSeparation(AVPLAY_SEPARATION job) {
    // Close's own result is returned for any handle, known or not.
    return CSeparationJobs::Library().Close(job);
}
