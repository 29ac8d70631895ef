#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace tv {

// Values that the playback library's callbacks hand over from its threads, waiting for the GUI
// thread. The callback pushes a copy; only the push that finds the queue idle asks for a drain,
// so one queued call carries everything that arrived meanwhile.
class CallbackQueue {
  public:
    // A GUI thread stalled for long loses samples beyond this many rather than growing.
    static constexpr size_t kMaxPending = 4096;

    struct Event {
        enum class Kind { End, Info, Progress };
        Kind kind = Kind::End;
        quint64 generation = 0;  // the open that the event belongs to
        int channel = 0;         // progress: the state
        QByteArray data;
        quint64 timeUs = 0;  // progress: milliseconds
    };

    // True when the caller must schedule a drain. An event beyond the limit is dropped (an end
    // is never dropped: it is the only word that a channel is gone).
    bool Push(Event event);
    // As Push, but replaces the last pending event when it is of the same kind and channel: a
    // newer progress of the same state makes the older one pointless.
    bool PushLatest(Event event);
    // Everything pending; the next push asks for a drain again.
    std::vector<Event> Take();
    size_t Dropped() const;

  private:
    bool PushLocked(Event event);

    mutable std::mutex mutex_;
    std::vector<Event> pending_;
    bool drainScheduled_ = false;
    size_t dropped_ = 0;
};

}  // namespace tv
