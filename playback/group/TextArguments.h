#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "avfile_records.h"

namespace tv {

// The text forms of the opening functions: lists separated by ";", read into the records and
// integers of the plain forms.
class TextArguments {
  public:
    // At most this many entries of a list are used.
    static constexpr size_t kMaxEntries = 16;

    // Every piece between separators, empty ones included; an empty text is one empty piece.
    static std::vector<std::string> Pieces(const char* text);
    // The leading digits after an optional sign; 0 when there are none.
    static int64_t LeadingInteger(std::string_view piece);
    // A path into a zeroed file record; false when it does not fit before the kind byte.
    static bool ToFileRecord(std::string_view path, FileRecord* record);
};

}  // namespace tv
