/*
 * Simulates one recorder that answers the discovery search on loopback. Open must run first: it
 * checks that the identity's address is loopback, then binds a nonblocking socket to the loopback
 * broadcast address for listening and a second socket to the identity's own address for replies.
 * Run starts ThreadBody, which polls in short slices and hands each datagram from a loopback
 * sender to Answer. Answer decodes the probe's search id, may wait, sends the maker's datagrams or
 * one encoded answer back to the sender, and counts the probe in the atomic answered_.
 */
#include "tools/recorder-sim/CRecorderSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "scoutlink/CDiscoveryCodec.h"
#include "scoutlink/CProbeTargets.h"

namespace tv {

namespace {

// Poll slice of the answering thread, so that a stop is seen soon.
constexpr int kPollMs = 50;

// Must be called right after the failing call, while errno still holds its error.
std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

CRecorderSim::CRecorderSim(const DeviceRecord& identity, uint32_t answerDelayMs)
    : identity_(identity), answerDelayMs_(answerDelayMs) {
    if (identity_.ip[0] == '\0') {
        std::strncpy(identity_.ip, "127.0.0.1", sizeof identity_.ip - 1);
    }
}

CRecorderSim::~CRecorderSim() {
    Stop(2000);
}

// The own address is checked before any socket exists, so both sockets stay on loopback.
bool CRecorderSim::Open(uint16_t port) {
    in_addr own{};
    if (inet_pton(AF_INET, identity_.ip, &own) != 1 ||
        !CProbeTargets::IsLoopback(ntohl(own.s_addr))) {
        error_ = std::string("not a loopback address: ") + identity_.ip;
        return false;
    }
    // The listening socket is nonblocking, so recvfrom after a poll can't hang; the reply socket
    // blocks on send.
    listen_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    reply_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!listen_.Valid() || !reply_.Valid()) {
        error_ = Reason("socket");
        return false;
    }
    int on = 1;
    // SO_REUSEADDR lets several simulators bind the same broadcast port.
    setsockopt(listen_.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(CProbeTargets::kLoopbackBroadcast);
    if (bind(listen_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error_ = Reason("bind 127.255.255.255");
        return false;
    }
    socklen_t length = sizeof address;
    // Reads back the port the system chose when port was 0.
    getsockname(listen_.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);

    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = own;
    // Binding to the own address with port 0 makes answers come from the identity's IP.
    if (bind(reply_.Get(), reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        error_ = Reason((std::string("bind ") + identity_.ip).c_str());
        return false;
    }
    return true;
}

uint32_t CRecorderSim::ThreadBody() {
    std::vector<uint8_t> buffer(SCOUTLINK_MAX_ANSWER);
    // WaitStop(0) only checks for a stop; the poll timeout of kPollMs bounds how long a stop goes
    // unseen.
    while (!WaitStop(0)) {
        pollfd fd{listen_.Get(), POLLIN, 0};
        if (poll(&fd, 1, kPollMs) <= 0) {
            continue;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(listen_.Get(), buffer.data(), buffer.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Datagrams from outside loopback are read and dropped.
        if (n > 0 && CProbeTargets::IsLoopback(ntohl(from.sin_addr.s_addr))) {
            Answer(buffer, static_cast<size_t>(n), from);
        }
    }
    return 0;
}

void CRecorderSim::Answer(const std::vector<uint8_t>& probe, size_t length,
                          const sockaddr_in& from) {
    std::optional<uint32_t> searchId =
        CDiscoveryCodec::DecodeProbe(std::span<const uint8_t>(probe.data(), length));
    if (!searchId) {
        return;
    }
    // The delay waits on the stop signal, so stopping during the delay drops the answer.
    if (answerDelayMs_ > 0 && WaitStop(answerDelayMs_)) {
        return;
    }
    std::vector<std::vector<uint8_t>> datagrams;
    if (maker_) {
        datagrams = maker_(*searchId);
    } else {
        datagrams.push_back(CDiscoveryCodec::EncodeAnswer(*searchId, identity_));
    }
    for (const std::vector<uint8_t>& datagram : datagrams) {
        sendto(reply_.Get(), datagram.data(), datagram.size(), 0,
               reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }
    // Counted once per answered probe, whatever sendto returned and however many datagrams the
    // maker gave.
    ++answered_;
}

}  // namespace tv
