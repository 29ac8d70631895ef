/*
 * Builds and parses the search datagrams. Each datagram starts with a 12-byte header of magic,
 * version, kind, big-endian body length and big-endian search id; PutHeader writes it and
 * ReadHeader checks it. A probe has an empty body. An answer's body is a run of fields, each a tag
 * byte, a length byte and that many text bytes, and kSlots maps them onto the text arrays of
 * DeviceRecord. DecodeAnswer accepts only answers that match the search id, fit the size limit and
 * carry a name, and it fills a missing IP address from the sender.
 */
#include "scoutlink/CDiscoveryCodec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace tv {

namespace {

constexpr std::array<uint8_t, 4> kMagic = {'T', 'V', 'S', 'L'};

// Where each answer field lands in the record; a text may fill all but the record field's NUL.
struct FieldSlot {
    uint8_t tag;
    size_t offset;
    size_t size;
};

// Every tag here is below 32, which keeps the seen bit mask in DecodeAnswer within its 32 bits.
constexpr std::array<FieldSlot, 7> kSlots = {{
    {CDiscoveryCodec::kTagName, offsetof(DeviceRecord, name), sizeof(DeviceRecord::name)},
    {CDiscoveryCodec::kTagIp, offsetof(DeviceRecord, ip), sizeof(DeviceRecord::ip)},
    {CDiscoveryCodec::kTagDeviceId, offsetof(DeviceRecord, deviceId),
     sizeof(DeviceRecord::deviceId)},
    {CDiscoveryCodec::kTagModel, offsetof(DeviceRecord, model), sizeof(DeviceRecord::model)},
    {CDiscoveryCodec::kTagFirmware, offsetof(DeviceRecord, firmware),
     sizeof(DeviceRecord::firmware)},
    {CDiscoveryCodec::kTagShare, offsetof(DeviceRecord, share), sizeof(DeviceRecord::share)},
    {CDiscoveryCodec::kTagMac, offsetof(DeviceRecord, mac), sizeof(DeviceRecord::mac)},
}};

const FieldSlot* SlotOf(uint8_t tag) {
    for (const FieldSlot& slot : kSlots) {
        if (slot.tag == tag) {
            return &slot;
        }
    }
    return nullptr;
}

// Numbers are written big-endian: a search id of 0x01020304 becomes the bytes 1, 2, 3, 4.
void PutHeader(std::vector<uint8_t>& out, uint8_t kind, uint16_t bodyLength, uint32_t searchId) {
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    out.push_back(CDiscoveryCodec::kVersion);
    out.push_back(kind);
    out.push_back(static_cast<uint8_t>(bodyLength >> 8));
    out.push_back(static_cast<uint8_t>(bodyLength));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(searchId >> shift));
    }
}

struct Header {
    uint8_t kind;
    uint16_t bodyLength;
    uint32_t searchId;
};

std::optional<Header> ReadHeader(std::span<const uint8_t> datagram) {
    // The size test comes first, so the reads of bytes 0 to 11 stay inside the datagram.
    if (datagram.size() < CDiscoveryCodec::kHeaderSize ||
        !std::equal(kMagic.begin(), kMagic.end(), datagram.begin()) ||
        datagram[4] != CDiscoveryCodec::kVersion) {
        return std::nullopt;
    }
    Header header{};
    header.kind = datagram[5];
    header.bodyLength = static_cast<uint16_t>(datagram[6] << 8 | datagram[7]);
    header.searchId = static_cast<uint32_t>(datagram[8]) << 24 |
                      static_cast<uint32_t>(datagram[9]) << 16 |
                      static_cast<uint32_t>(datagram[10]) << 8 | datagram[11];
    // The declared body must match the datagram exactly: a 20-byte body needs 32 bytes in all, and
    // any extra or missing byte refuses it.
    if (datagram.size() != CDiscoveryCodec::kHeaderSize + header.bodyLength) {
        return std::nullopt;
    }
    return header;
}

}  // namespace

std::vector<uint8_t> CDiscoveryCodec::EncodeProbe(uint32_t searchId) {
    std::vector<uint8_t> out;
    PutHeader(out, kKindProbe, 0, searchId);
    return out;
}

std::optional<uint32_t> CDiscoveryCodec::DecodeProbe(std::span<const uint8_t> datagram) {
    std::optional<Header> header = ReadHeader(datagram);
    if (!header || header->kind != kKindProbe) {
        return std::nullopt;
    }
    return header->searchId;
}

std::vector<uint8_t> CDiscoveryCodec::EncodeAnswer(uint32_t searchId, const DeviceRecord& record) {
    std::vector<uint8_t> body;
    const auto* bytes = reinterpret_cast<const char*>(&record);
    for (const FieldSlot& slot : kSlots) {
        const char* text = bytes + slot.offset;
        // At most size - 1 bytes are sent, so a 64-byte field with no NUL goes out as 63 bytes and
        // still fits with its terminator when decoded.
        size_t length = strnlen(text, slot.size - 1);
        // Empty texts are left out, and the decoder leaves their fields zeroed.
        if (length == 0) {
            continue;
        }
        body.push_back(slot.tag);
        body.push_back(static_cast<uint8_t>(length));
        body.insert(body.end(), text, text + length);
    }
    std::vector<uint8_t> out;
    PutHeader(out, kKindAnswer, static_cast<uint16_t>(body.size()), searchId);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<DeviceRecord> CDiscoveryCodec::DecodeAnswer(std::span<const uint8_t> datagram,
                                                          uint32_t searchId,
                                                          std::string_view senderIp) {
    // Checked before the header, so an oversized answer is refused even when it is well formed.
    if (datagram.size() > SCOUTLINK_MAX_ANSWER) {
        return std::nullopt;
    }
    std::optional<Header> header = ReadHeader(datagram);
    if (!header || header->kind != kKindAnswer || header->searchId != searchId) {
        return std::nullopt;
    }
    DeviceRecord record{};
    auto* bytes = reinterpret_cast<char*>(&record);
    uint32_t seen = 0;  // one bit per known tag
    size_t pos = kHeaderSize;
    while (pos < datagram.size()) {
        if (datagram.size() - pos < 2) {
            return std::nullopt;
        }
        uint8_t tag = datagram[pos];
        size_t length = datagram[pos + 1];
        pos += 2;
        if (datagram.size() - pos < length) {
            return std::nullopt;
        }
        std::span<const uint8_t> value = datagram.subspan(pos, length);
        pos += length;
        // Unknown tags are skipped before the bit is built, so only tags 1 to 7 reach the shift;
        // an unknown tag may also repeat.
        const FieldSlot* slot = SlotOf(tag);
        if (slot == nullptr) {
            continue;  // a field of a later version
        }
        uint32_t bit = 1U << tag;
        // A known tag seen twice, a text with no room left for its NUL, or a NUL inside a text
        // refuses the whole answer.
        if ((seen & bit) != 0 || length > slot->size - 1 ||
            std::find(value.begin(), value.end(), 0) != value.end()) {
            return std::nullopt;
        }
        seen |= bit;
        // The record was zero-initialized, so the byte after the copied text stays NUL.
        std::copy(value.begin(), value.end(), bytes + slot->offset);
    }
    // A name is required; an empty name field sets its bit but copies nothing, so it is refused
    // here too.
    if (record.name[0] == '\0') {
        return std::nullopt;
    }
    // Without an IP field the sender's address is used, and it must pass the same dotted-quad
    // check as an explicit field.
    if ((seen & (1U << kTagIp)) == 0) {
        if (!IsIpv4Text(senderIp)) {
            return std::nullopt;
        }
        std::copy(senderIp.begin(), senderIp.end(), record.ip);
    } else if (!IsIpv4Text(record.ip)) {
        return std::nullopt;
    }
    return record;
}

bool CDiscoveryCodec::IsIpv4Text(std::string_view text) {
    // Text of INET_ADDRSTRLEN (16) characters or more cannot be a dotted quad.
    if (text.empty() || text.size() >= INET_ADDRSTRLEN) {
        return false;
    }
    // inet_pton needs a NUL-terminated string, which a string_view need not be.
    std::string copy(text);
    in_addr address{};
    return inet_pton(AF_INET, copy.c_str(), &address) == 1;
}

}  // namespace tv
