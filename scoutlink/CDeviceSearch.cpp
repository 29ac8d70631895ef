/*
 * Runs one device search over UDP. Begin opens an eventfd and a non-blocking datagram socket,
 * sends one encoded probe to each target, and starts the thread. ThreadBody then waits in poll on
 * both descriptors until the search time runs out. Readable answers are drained in batches,
 * decoded against the search id, and handed to the report function with a running count; the end
 * goes out as a null record with an end status. Halt makes the eventfd readable, so the thread
 * returns without that end report, and then waits for the thread unless it is called on the search
 * thread itself.
 */
#include "scoutlink/CDeviceSearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <random>
#include <span>

#include "common/DiagLog.h"
#include "scoutlink/CDiscoveryCodec.h"
#include "scoutlink/CProbeTargets.h"

namespace tv {

namespace {

// Answers read in one go before the halt is looked at again.
constexpr int kAnswersPerWake = 64;

// Takes a host-order address; because the buffer starts zeroed, the result is an empty string if
// inet_ntop fails.
std::string AddressText(uint32_t hostOrder) {
    in_addr address{htonl(hostOrder)};
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &address, text.data(), text.size());
    return text.data();
}

// Errors a datagram socket reports for an earlier send; they end nothing.
bool Transient(int error) {
    return error == EINTR || error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH;
}

}  // namespace

CDeviceSearch::CDeviceSearch(Report report) : report_(std::move(report)) {}

// Signals the thread and waits up to 2000 ms for it before the socket and eventfd it polls are
// destroyed.
CDeviceSearch::~CDeviceSearch() {
    Halt(2000);
}

bool CDeviceSearch::Begin(uint16_t port, const std::vector<uint32_t>& targets, bool loopbackOnly,
                          uint32_t searchMs) {
    searchMs_ = searchMs;
    // Each search gets a fresh random id, and DecodeAnswer drops any answer that carries a
    // different id.
    searchId_ = std::random_device{}();
    wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    socket_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!wake_.Valid() || !socket_.Valid()) {
        TV_LOG(3, "CDeviceSearch::Begin socket errno %d", errno);
        return false;
    }
    int on = 1;
    // Without SO_BROADCAST, sendto to a broadcast address fails.
    setsockopt(socket_.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port stays 0, so the system picks the local port, and answers come back to that port.
    local.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        TV_LOG(3, "CDeviceSearch::Begin bind errno %d", errno);
        return false;
    }

    std::vector<uint8_t> probe = CDiscoveryCodec::EncodeProbe(searchId_);
    int sent = 0;
    for (uint32_t target : targets) {
        // Checked again here, so a loopback-only search never sends off the host, whatever targets
        // it is given.
        if (loopbackOnly && !CProbeTargets::IsLoopback(target)) {
            continue;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(target);
        ssize_t n = sendto(socket_.Get(), probe.data(), probe.size(), 0,
                           reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // A failed or partial send is only logged; the search goes on with the remaining targets.
        if (n == static_cast<ssize_t>(probe.size())) {
            ++sent;
            TV_LOG(2, "CDeviceSearch probe %s:%u id %08x", AddressText(target).c_str(), port,
                   searchId_);
        } else {
            TV_LOG(3, "CDeviceSearch probe %s:%u errno %d", AddressText(target).c_str(), port,
                   errno);
        }
    }
    // Start is reached only when at least one probe went out; with none, no thread runs and no end
    // report is made.
    return sent > 0 && Start();
}

bool CDeviceSearch::Halt(uint32_t timeoutMs) {
    // Signalled first so that a running thread wakes from poll; the value written only has to make
    // the eventfd readable.
    if (wake_.Valid()) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake_.Get(), &one, sizeof one);
    }
    // The search thread cannot wait for itself, so there Halt only signals and returns false; with
    // no thread started it returns true.
    if (!IsStarted() || OnSearchThread()) {
        return !IsStarted();
    }
    Stop(timeoutMs);
    return ended_.load();
}

uint32_t CDeviceSearch::ThreadBody() {
    // Recorded so that OnSearchThread can recognise calls made from inside the report function.
    threadId_.store(std::this_thread::get_id());
    using Clock = std::chrono::steady_clock;
    // The search time counts from the start of the thread, not from Begin.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(searchMs_);
    int32_t reported = 0;
    int32_t endStatus = SCOUTLINK_STATUS_END;
    for (;;) {
        // duration_cast truncates: with searchMs 3000 and 2999.6 ms gone, left is 0 and the loop
        // ends.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        // Rebuilt on each pass, so both revents start at zero and stay zero if poll fails with
        // EINTR.
        std::array<pollfd, 2> fds{{{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}}};
        int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        // EINTR retries with the time still left; any other poll failure ends the search with an
        // error status.
        if (ready < 0 && errno != EINTR) {
            endStatus = SCOUTLINK_STATUS_END_ERROR;
            break;
        }
        // Checked before the socket, so a halt wins over answers pending in the same wake-up.
        if (fds[1].revents != 0) {
            ended_.store(true);
            return 0;  // halted: no end report
        }
        // After a full batch or an empty socket, control goes back to the deadline and halt
        // checks.
        if (ready > 0 && fds[0].revents != 0) {
            if (DrainAnswers(reported) == Drain::kFailed) {
                endStatus = SCOUTLINK_STATUS_END_ERROR;
                break;
            }
        }
    }
    TV_LOG(2, "CDeviceSearch id %08x end %d after %d answers", searchId_, endStatus, reported);
    // A null record with the end status is the last report; a halted search never gets here.
    report_(nullptr, endStatus);
    ended_.store(true);
    return 0;
}

// Reads up to kAnswersPerWake datagrams. Returns kEmpty once the socket has none left, kFailed on
// a non-transient error, and kMore when the batch limit is reached.
CDeviceSearch::Drain CDeviceSearch::DrainAnswers(int32_t& reported) {
    // One byte more than the largest answer, so that a longer one shows as too long.
    std::array<uint8_t, SCOUTLINK_MAX_ANSWER + 1> buffer{};
    for (int i = 0; i < kAnswersPerWake; ++i) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(socket_.Get(), buffer.data(), buffer.size(), MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return Drain::kEmpty;
            }
            // Transient errors, such as a refusal left over from an earlier probe, are skipped but
            // still use up one of the batch's reads.
            if (Transient(errno)) {
                continue;
            }
            TV_LOG(3, "CDeviceSearch id %08x recvfrom errno %d", searchId_, errno);
            return Drain::kFailed;
        }
        std::string sender = AddressText(ntohl(from.sin_addr.s_addr));
        // With MSG_TRUNC n is the datagram's full length, beyond what the buffer holds.
        if (n > SCOUTLINK_MAX_ANSWER) {
            TV_LOG(2, "CDeviceSearch oversized answer of %zd bytes from %s ignored", n,
                   sender.c_str());
            continue;
        }
        // Here n is at most SCOUTLINK_MAX_ANSWER, so the span stays inside the buffer.
        std::span<const uint8_t> datagram(buffer.data(), static_cast<size_t>(n));
        std::optional<DeviceRecord> record =
            CDiscoveryCodec::DecodeAnswer(datagram, searchId_, sender);
        if (!record) {
            if (DiagLog* log = DiagLog::Instance()) {
                log->WriteDump(2, datagram.data(), datagram.size(),
                               "CDeviceSearch malformed answer from %s ignored", sender.c_str());
            }
            continue;
        }
        TV_LOG(2, "CDeviceSearch found \"%s\" %s", record->name, record->ip);
        // The status is the count before this answer: the first answer reports 0, the second 1,
        // and so on.
        report_(&*record, reported++);
    }
    return Drain::kMore;
}

}  // namespace tv
