#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "scoutlink.h"

namespace tv {

// The probe and answer datagrams of the recorder search (layout in scoutlink.h).
class CDiscoveryCodec {
  public:
    static constexpr size_t kHeaderSize = 12;
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kKindProbe = 1;
    static constexpr uint8_t kKindAnswer = 2;

    enum Tag : uint8_t {
        kTagName = 1,
        kTagIp = 2,
        kTagDeviceId = 3,
        kTagModel = 4,
        kTagFirmware = 5,
        kTagShare = 6,
        kTagMac = 7,
    };

    static std::vector<uint8_t> EncodeProbe(uint32_t searchId);
    // The search id of a well-formed probe.
    static std::optional<uint32_t> DecodeProbe(std::span<const uint8_t> datagram);

    // Every non-empty text field of the record.
    static std::vector<uint8_t> EncodeAnswer(uint32_t searchId, const DeviceRecord& record);
    // The record an answer to search searchId carries; senderIp stands in for a missing IP
    // address. Nothing for a malformed, oversized or foreign answer.
    static std::optional<DeviceRecord> DecodeAnswer(std::span<const uint8_t> datagram,
                                                    uint32_t searchId, std::string_view senderIp);

    // True for a dotted quad such as "192.168.1.20".
    static bool IsIpv4Text(std::string_view text);
};

}  // namespace tv
