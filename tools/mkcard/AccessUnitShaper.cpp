#include "AccessUnitShaper.h"

#include <stdexcept>

namespace mkcard {

namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
constexpr int kNalSei = 6;
// The recorder's user-data identifier (16 bytes, no zero bytes so no emulation prevention).
constexpr char kSeiUuid[] = "TarnviewRecorder";

struct NalSpan {
    size_t begin;  // first byte of the NAL unit header
    size_t end;
};

std::vector<NalSpan> SplitAnnexB(const std::vector<uint8_t>& bytes) {
    std::vector<NalSpan> spans;
    size_t i = 0;
    auto findStart = [&bytes](size_t from) -> size_t {
        for (size_t k = from; k + 2 < bytes.size(); ++k) {
            if (bytes[k] == 0 && bytes[k + 1] == 0 && bytes[k + 2] == 1) {
                return k;
            }
        }
        return bytes.size();
    };
    i = findStart(0);
    while (i < bytes.size()) {
        const size_t begin = i + 3;
        size_t next = findStart(begin);
        size_t end = next;
        // A zero byte before the next start code belongs to that start code.
        while (end > begin && next < bytes.size() && bytes[end - 1] == 0) {
            --end;
        }
        spans.push_back({begin, end});
        i = next;
    }
    return spans;
}

}  // namespace

AccessUnitShaper::AccessUnitShaper(VideoStyle style, std::string_view seiText) : style_(style) {
    if (style_ != VideoStyle::SeiFirst) {
        return;
    }
    const size_t payload = sizeof kSeiUuid - 1 + seiText.size();
    if (payload >= 255) {
        throw std::invalid_argument("SEI text too long");
    }
    sei_.assign(kStartCode, kStartCode + 4);
    sei_.push_back(kNalSei);
    sei_.push_back(5);  // user data unregistered
    sei_.push_back(static_cast<uint8_t>(payload));
    sei_.insert(sei_.end(), kSeiUuid, kSeiUuid + sizeof kSeiUuid - 1);
    for (char c : seiText) {
        // Printable text only: no byte pattern that would need emulation prevention.
        sei_.push_back(static_cast<uint8_t>(c >= 0x20 && c < 0x7f ? c : '?'));
    }
    sei_.push_back(0x80);  // rbsp trailing bits
}

void AccessUnitShaper::Shape(AccessUnit& unit) const {
    std::vector<uint8_t> out;
    out.reserve(unit.bytes.size() + sei_.size() + 16);
    if (unit.key) {
        out.insert(out.end(), sei_.begin(), sei_.end());
    }
    for (const NalSpan& span : SplitAnnexB(unit.bytes)) {
        if (span.end <= span.begin || (unit.bytes[span.begin] & 0x1f) == kNalSei) {
            continue;
        }
        out.insert(out.end(), kStartCode, kStartCode + 4);
        out.insert(out.end(), unit.bytes.begin() + static_cast<ptrdiff_t>(span.begin),
                   unit.bytes.begin() + static_cast<ptrdiff_t>(span.end));
    }
    unit.bytes = std::move(out);
}

int AccessUnitShaper::FirstNalType(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 4 ? bytes[4] & 0x1f : -1;
}

}  // namespace mkcard
