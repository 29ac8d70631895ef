#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/CThreadBase.h"
#include "common/UniqueFd.h"
#include "scoutlink.h"

namespace tv {

// A recorder that answers the search on loopback only: it listens on the loopback broadcast
// address, so that any number of simulated recorders can share one port, and answers from its
// own loopback address (the record's IP, 127.0.0.1 when empty). Probes from outside 127.0.0.0/8
// are not answered.
class CRecorderSim : public CThreadBase {
  public:
    // The datagrams sent back to the probe of searchId, in place of the regular answer.
    using AnswerMaker = std::function<std::vector<std::vector<uint8_t>>(uint32_t searchId)>;

    explicit CRecorderSim(const DeviceRecord& identity, uint32_t answerDelayMs = 0);
    ~CRecorderSim() override;

    // Binds the sockets; port 0 takes a free one (see Port). False with a reason in Error().
    bool Open(uint16_t port);
    // Starts answering on its own thread.
    bool Run() { return Start(); }
    void SetAnswerMaker(AnswerMaker maker) { maker_ = std::move(maker); }

    uint16_t Port() const { return port_; }
    int ProbesAnswered() const { return answered_.load(); }
    const std::string& Error() const { return error_; }

  protected:
    uint32_t ThreadBody() override;

  private:
    void Answer(const std::vector<uint8_t>& probe, size_t length, const sockaddr_in& from);

    DeviceRecord identity_;
    uint32_t answerDelayMs_;
    AnswerMaker maker_;
    UniqueFd listen_;
    UniqueFd reply_;
    uint16_t port_ = 0;
    std::atomic<int> answered_{0};
    std::string error_;
};

}  // namespace tv
