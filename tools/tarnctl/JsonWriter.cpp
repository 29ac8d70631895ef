#include "JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace tarnctl {

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 when there is none (a stray
// byte, an overlong form, a surrogate or a code point past U+10FFFF).
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // The second byte's range narrows for lead E0 (no overlong three-byte forms), ED (no
    // surrogates), F0 (no overlong four-byte forms) and F4 (nothing above U+10FFFF); other leads
    // allow 80 to BF. For E2 82 AC the lead gives length 3, 0x82 lies in 80 to BF and 0xAC is a
    // continuation byte, so 3 is returned.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size test comes first, so byte() is never asked for a position past the end of text.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonWriter::Escape(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // Paths are bytes: a byte that is not part of UTF-8 is shown as the Latin-1
            // character of that value, so the document stays valid JSON.
            const size_t length = Utf8Length(text, i);
            if (length == 0) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", u);
                out += code;
            } else {
                out.append(text.substr(i, length));
                // Skips the continuation bytes; the loop's own ++i steps past the lead.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", u);
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A value right after Key only clears afterKey_, because Key already wrote the separator; at the
// top level, with the stack empty, nothing is added.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasElement_.empty()) {
        if (hasElement_.back()) {
            // In the outermost array the comma has no space because the newline after it does the
            // spacing: [\n{...},\n{...}\n].
            text_ += hasElement_.size() == 1 ? "," : ", ";
        }
        hasElement_.back() = true;
        // Records of the outermost array go one to a line.
        if (hasElement_.size() == 1) {
            text_ += "\n";
        }
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    text_ += "{";
    hasElement_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Pops without checking, so Begin and End calls must stay paired.
    hasElement_.pop_back();
    text_ += "}";
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text_ += "[";
    hasElement_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    const bool any = hasElement_.back();
    hasElement_.pop_back();
    // Only a non-empty outermost array gets its closing bracket on a line of its own; an empty one
    // stays [].
    text_ += any && hasElement_.empty() ? "\n]" : "]";
    return *this;
}

// Reads the top of the stack, so it must be called inside an open object.
JsonWriter& JsonWriter::Key(std::string_view key) {
    if (hasElement_.back()) {
        text_ += ", ";
    }
    hasElement_.back() = true;
    text_ += Escape(key) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += Escape(value);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value, int decimals) {
    BeforeValue();
    // JSON has no NaN or infinity, so those are written as null.
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    char text[64];
    // decimals fixes the digits after the point: 2.5 with decimals 3 gives 2.500.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    text_ += text;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

}  // namespace tarnctl
