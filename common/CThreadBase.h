#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "common/CEvent.h"

namespace tv {

// A worker thread with a stop event. The owner starts and stops it from one thread; the body
// polls the stop event with a time-out as its sleep.
//
// A thread is never killed: a stop that times out detaches it and logs that. A derived class
// whose body uses its members must stop the thread in its own destructor.
class CThreadBase {
  public:
    using ThreadFunction = uint32_t (*)(void* argument);

    CThreadBase();
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Runs function(argument) when a function is given, otherwise ThreadBody(). Refused while a
    // thread is held.
    bool Start(ThreadFunction function = nullptr, void* argument = nullptr);
    // Signals the stop event and waits up to timeoutMs. 1 if a thread was held, else 0.
    int Stop(uint32_t timeoutMs);
    bool IsStarted() const { return thread_.joinable(); }

    CEvent& StopEvent() { return *stopEvent_; }
    // The body's sleep: true when a stop was asked for within timeoutMs.
    bool WaitStop(uint32_t timeoutMs) const { return stopEvent_->Wait(timeoutMs); }

  protected:
    virtual uint32_t ThreadBody() { return 0; }

  private:
    struct Completion;

    std::shared_ptr<CEvent> stopEvent_;
    std::shared_ptr<Completion> completion_;
    std::thread thread_;
    ThreadFunction function_ = nullptr;
    void* argument_ = nullptr;
};

}  // namespace tv
