/*
 * Turns ';'-separated text arguments into pieces, signed integers and file records for the opening
 * functions.
 */
#include "playback/group/TextArguments.h"

#include <cstring>

#include "common/Utils.h"

namespace tv {

std::vector<std::string> TextArguments::Pieces(const char* text) {
    return Split(text != nullptr ? text : "", ';');
}

// '-42abc' gives -42, '+7' gives 7, and 'abc' or '-' give 0, because reading stops at the first
// non-digit.
int64_t TextArguments::LeadingInteger(std::string_view piece) {
    size_t at = 0;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) {
        negative = piece[at] == '-';
        ++at;
    }
    uint64_t value = 0;
    for (; at < piece.size() && piece[at] >= '0' && piece[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(piece[at] - '0');
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

bool TextArguments::ToFileRecord(std::string_view path, FileRecord* record) {
    // Zeroed first, so that every byte past the copied path, and the whole record on refusal,
    // reads as 0.
    std::memset(record, 0, sizeof(FileRecord));
    // A path cut short would name another file; the kind byte stays the plug-in's.
    if (path.size() >= AVFILE_KIND_BYTE) {
        return false;
    }
    std::memcpy(record->path, path.data(), path.size());
    return true;
}

}  // namespace tv
