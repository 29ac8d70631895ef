#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The addresses a search sends its probe to.
class CProbeTargets {
  public:
    // 127.255.255.255: every socket bound to the loopback broadcast address hears it, so several
    // recorders simulated on one host answer one probe.
    static constexpr uint32_t kLoopbackBroadcast = 0x7FFFFFFF;

    // One IPv4 address of a network interface; addresses in host byte order.
    struct Interface {
        std::string name;
        unsigned flags = 0;  // IFF_*
        uint32_t broadcast = 0;
    };

    // The broadcast address of every interface that is up and can broadcast (loopback aside),
    // each once, then the loopback broadcast. Only the loopback broadcast when loopbackOnly.
    static std::vector<uint32_t> Choose(const std::vector<Interface>& interfaces,
                                        bool loopbackOnly);
    // The IPv4 interfaces of this host that have a broadcast address.
    static std::vector<Interface> SystemInterfaces();
    static bool IsLoopback(uint32_t address) { return (address >> 24) == 127; }
};

}  // namespace tv
