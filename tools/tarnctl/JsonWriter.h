#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnctl {

// Builds one JSON document in memory, one record a line in the outermost array. Keys and
// values are written in call order; the caller keeps objects and arrays balanced.
class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    JsonWriter& UInt(uint64_t value);
    JsonWriter& Double(double value, int decimals);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The document, followed by a line end.
    std::string Text() const { return text_ + "\n"; }

    static std::string Escape(std::string_view text);

  private:
    void BeforeValue();

    std::string text_;
    // Per open container: whether it already holds an element.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};

}  // namespace tarnctl
