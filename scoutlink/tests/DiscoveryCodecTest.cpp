/*
 * Tests CDiscoveryCodec through its public calls: round trips, field placement, skipping of
 * unknown tags, a table of malformed answers, and an answer of exactly SCOUTLINK_MAX_ANSWER bytes.
 * Answer builds datagrams by hand, starting from a header for search kId and kind 2. Field and Raw
 * append bytes, and Fix rewrites the body length after each append. Set changes one byte
 * afterwards to break a header on purpose.
 */
#include "scoutlink/CDiscoveryCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tv {
namespace {

// Its big-endian bytes 1, 2, 3, 4 are the ones Answer writes into the header.
constexpr uint32_t kId = 0x01020304;

DeviceRecord FullRecord() {
    DeviceRecord record{};
    std::strcpy(record.deviceId, "SN-0001");
    std::strcpy(record.model, "M4");
    std::strcpy(record.firmware, "2.1.7");
    std::strcpy(record.name, "Truck 12");
    std::strcpy(record.share, "admin");
    std::strcpy(record.mac, "02:00:00:00:00:12");
    std::strcpy(record.ip, "192.168.1.20");
    return record;
}

// An answer built by hand: header with the given fields, body length computed unless forced.
struct Answer {
    Answer() {
        for (char c : {'T', 'V', 'S', 'L'}) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
        for (uint8_t b : {1, 2, 0, 0, 1, 2, 3, 4}) {  // version, kind, body length, search id
            bytes.push_back(b);
        }
    }
    std::vector<uint8_t> bytes;

    Answer& Field(uint8_t tag, const std::string& value) {
        bytes.push_back(tag);
        bytes.push_back(static_cast<uint8_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return Fix();
    }
    Answer& Raw(std::vector<uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return Fix();
    }
    // The body is everything past the 12-byte header: Valid() adds two 10-byte fields, so bytes 6
    // and 7 become 0 and 20.
    Answer& Fix() {
        size_t body = bytes.size() - CDiscoveryCodec::kHeaderSize;
        bytes[6] = static_cast<uint8_t>(body >> 8);
        bytes[7] = static_cast<uint8_t>(body);
        return *this;
    }
    // Nothing calls Fix after this, so the change stays in place.
    Answer& Set(size_t offset, uint8_t value) {
        bytes[offset] = value;
        return *this;
    }
};

Answer Valid() {
    return Answer().Field(1, "Truck 12").Field(2, "10.0.0.7");
}

TEST(DiscoveryCodec, ProbeAndAnswerRoundTrip) {
    std::vector<uint8_t> probe = CDiscoveryCodec::EncodeProbe(kId);
    EXPECT_EQ(probe, (std::vector<uint8_t>{'T', 'V', 'S', 'L', 1, 1, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(CDiscoveryCodec::DecodeProbe(probe), kId);
    // An answer is not a probe, and the other way round.
    std::vector<uint8_t> answer = CDiscoveryCodec::EncodeAnswer(kId, FullRecord());
    EXPECT_FALSE(CDiscoveryCodec::DecodeProbe(answer));
    EXPECT_FALSE(CDiscoveryCodec::DecodeAnswer(probe, kId, "127.0.0.1"));

    // The sender differs from the record's IP, which shows that a carried IP field wins over the
    // sender's address.
    std::optional<DeviceRecord> decoded = CDiscoveryCodec::DecodeAnswer(answer, kId, "127.0.0.9");
    ASSERT_TRUE(decoded);
    DeviceRecord full = FullRecord();
    // Comparing whole records works because both start zeroed and every text fits its field.
    EXPECT_EQ(std::memcmp(&*decoded, &full, sizeof(DeviceRecord)), 0);
}

TEST(DiscoveryCodec, FieldsLandAtTheirOffsetsAndLongTextsFitTheRecord) {
    DeviceRecord record{};
    std::memset(record.name, 'n', sizeof record.name);  // no NUL: cut to 63 bytes
    std::strcpy(record.ip, "10.1.2.3");
    std::optional<DeviceRecord> decoded =
        CDiscoveryCodec::DecodeAnswer(CDiscoveryCodec::EncodeAnswer(kId, record), kId, "127.0.0.1");
    ASSERT_TRUE(decoded);
    const auto* bytes = reinterpret_cast<const char*>(&*decoded);
    // Offsets 96 and 456 are name and ip, as DeviceRecordC.c asserts.
    EXPECT_EQ(std::string(bytes + 96), std::string(63, 'n'));
    EXPECT_EQ(std::string(bytes + 456), "10.1.2.3");
}

TEST(DiscoveryCodec, MissingIpIsTheSenderAndUnknownFieldsAreSkipped) {
    // Tags 9 and 200 are unknown, the second with an empty value; there is no IP field, so the
    // sender's address fills it.
    Answer answer = Answer().Field(9, "from a later version").Field(1, "Van").Field(200, "");
    std::optional<DeviceRecord> decoded =
        CDiscoveryCodec::DecodeAnswer(answer.bytes, kId, "127.0.0.3");
    ASSERT_TRUE(decoded);
    EXPECT_STREQ(decoded->name, "Van");
    EXPECT_STREQ(decoded->ip, "127.0.0.3");
    EXPECT_STREQ(decoded->model, "");
}

TEST(DiscoveryCodec, MalformedAnswersAreRefused) {
    std::string longName(64, 'x');
    std::vector<uint8_t> padding(SCOUTLINK_MAX_ANSWER, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t id = kId;
    };
    const std::vector<uint8_t> valid = Valid().bytes;
    std::vector<uint8_t> oversized = valid;
    oversized.push_back(99);  // an unknown field that pushes a valid answer past the limit
    oversized.push_back(255);
    oversized.insert(oversized.end(), 255, 'p');
    oversized.push_back(99);
    oversized.push_back(255);
    oversized.insert(oversized.end(), 255, 'p');
    Answer big;
    big.bytes = oversized;
    big.Fix();
    // Valid() is 32 bytes long. Setting byte 7 to 200 or 3 declares a body that does not match the
    // 20 bytes actually present.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 11)},
        {"wrong magic", Valid().Set(0, 'X').bytes},
        {"wrong version", Valid().Set(4, 2).bytes},
        {"probe kind", Valid().Set(5, 1).bytes},
        {"body length too large", Valid().Set(7, 200).bytes},
        {"body length too small", Valid().Set(7, 3).bytes},
        {"other search", Valid().bytes, kId + 1},
        {"oversized", big.bytes},
        {"no name", Answer().Field(2, "10.0.0.7").bytes},
        {"empty name", Answer().Field(1, "").bytes},
        {"name too long", Answer().Field(1, longName).bytes},
        {"ip too long", Answer().Field(1, "a").Field(2, "100.100.100.1000").bytes},
        {"ip not a dotted quad", Answer().Field(1, "a").Field(2, "10.0.0").bytes},
        {"ip a host name", Answer().Field(1, "a").Field(2, "recorder").bytes},
        {"empty ip", Answer().Field(1, "a").Field(2, "").bytes},
        {"NUL inside a text", Answer().Field(1, std::string("ab\0cd", 5)).bytes},
        {"repeated field", Valid().Field(1, "again").bytes},
        {"field runs past the end", Valid().Raw({4, 10, 'a', 'b'}).bytes},
        {"lone tag byte", Valid().Raw({4}).bytes},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CDiscoveryCodec::DecodeAnswer(c.bytes, c.id, "127.0.0.1")) << c.what;
    }
    // Confirms the oversized case really is past the limit, so its refusal tests the size check.
    EXPECT_GT(big.bytes.size(), static_cast<size_t>(SCOUTLINK_MAX_ANSWER));
    // A valid answer still decodes, so the refusals above do not come from a decoder that refuses
    // everything.
    ASSERT_TRUE(CDiscoveryCodec::DecodeAnswer(Valid().bytes, kId, "127.0.0.1"));
}

TEST(DiscoveryCodec, AnswerOfExactlyTheLimitIsAccepted) {
    Answer answer = Valid();
    // Adds 257-byte unknown fields (tag, length and 255 bytes) for as long as another one fits.
    while (answer.bytes.size() + 2 + 255 <= SCOUTLINK_MAX_ANSWER) {
        answer.Field(99, std::string(255, 'p'));
    }
    // The last unknown field takes the remaining room minus its two-byte tag and length, which
    // lands exactly on the limit.
    answer.Field(98, std::string(SCOUTLINK_MAX_ANSWER - answer.bytes.size() - 2, 'q'));
    ASSERT_EQ(answer.bytes.size(), static_cast<size_t>(SCOUTLINK_MAX_ANSWER));
    EXPECT_TRUE(CDiscoveryCodec::DecodeAnswer(answer.bytes, kId, "127.0.0.1"));
}

}  // namespace
}  // namespace tv
