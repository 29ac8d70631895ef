/*
 * Turns interface data into the list of broadcast addresses a search probes. SystemInterfaces
 * reads the host's IPv4 interfaces that have a broadcast address. Choose keeps those that are up
 * and not loopback and drops repeats. It always ends the list with the loopback broadcast, which
 * is the whole list when loopbackOnly is set.
 */
#include "scoutlink/CProbeTargets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace tv {

std::vector<uint32_t> CProbeTargets::Choose(const std::vector<Interface>& interfaces,
                                            bool loopbackOnly) {
    std::vector<uint32_t> targets;
    if (!loopbackOnly) {
        for (const Interface& item : interfaces) {
            bool usable = (item.flags & IFF_UP) != 0 && (item.flags & IFF_BROADCAST) != 0 &&
                          (item.flags & IFF_LOOPBACK) == 0 && item.broadcast != 0;
            if (usable && !IsLoopback(item.broadcast) &&
                std::find(targets.begin(), targets.end(), item.broadcast) == targets.end()) {
                targets.push_back(item.broadcast);
            }
        }
    }
    // Appended last in every case, so the result is never empty.
    targets.push_back(kLoopbackBroadcast);
    return targets;
}

std::vector<CProbeTargets::Interface> CProbeTargets::SystemInterfaces() {
    std::vector<Interface> result;
    ifaddrs* list = nullptr;
    // On failure the list is empty, and Choose then yields only the loopback broadcast.
    if (getifaddrs(&list) != 0) {
        return result;
    }
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET ||
            (item->ifa_flags & IFF_BROADCAST) == 0 || item->ifa_broadaddr == nullptr) {
            continue;
        }
        Interface entry;
        entry.name = item->ifa_name != nullptr ? item->ifa_name : "";
        entry.flags = item->ifa_flags;
        entry.broadcast =
            ntohl(reinterpret_cast<const sockaddr_in*>(item->ifa_broadaddr)->sin_addr.s_addr);
        result.push_back(entry);
    }
    freeifaddrs(list);
    return result;
}

}  // namespace tv
