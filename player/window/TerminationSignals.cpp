/*
 * Carries SIGTERM and SIGINT to the Qt event loop. The constructor creates a socket pair,
 * publishes one end for the static handler, watches the other end with a QSocketNotifier, and only
 * then installs the handler. Handle writes one byte; OnReadable drains the socket and emits
 * terminationRequested. The destructor restores the default dispositions before it closes the
 * descriptors.
 */
#include "TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace tv {

namespace {

// The write end for the handler; a signal handler can reach nothing else.
std::atomic<int> gWriteEnd{-1};

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // On failure both ends stay -1 and no handler is installed, so the signals keep their default
    // action.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_.data()) != 0) {
        pipe_ = {-1, -1};
        return;
    }
    // The write end is published before sigaction, so a signal that arrives once the handler is
    // installed finds a valid descriptor.
    gWriteEnd = pipe_[0];
    notifier_ = new QSocketNotifier(pipe_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::Handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The defaults are restored and the write end is cleared before closing, so a late signal
    // never writes to a closed or reused descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    gWriteEnd = -1;
    for (int fd : pipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TerminationSignals::Handle(int /*signal*/) {
    const int fd = gWriteEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        // write is async-signal-safe; because the socket is non-blocking, a full buffer drops the
        // byte instead of stalling the handler, and the bytes already queued still wake the
        // notifier.
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
}

void TerminationSignals::OnReadable() {
    char buffer[16];
    // Every queued byte is read, so several signals give one emission and the notifier does not
    // fire again at once.
    while (read(pipe_[1], buffer, sizeof buffer) > 0) {
    }
    emit terminationRequested();
}

}  // namespace tv
