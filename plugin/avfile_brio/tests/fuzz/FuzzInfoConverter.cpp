// The information-chunk conversion over arbitrary payloads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "InfoConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the payload is caught.
    std::vector<uint8_t> payload(data, data + size);
    InfoFrame frame{};
    uint32_t length = tv::brio::InfoConverter::Convert(payload.data(), payload.size(), frame);
    if (length != 4 && length != 48 && length != 244 && length != 288) {
        __builtin_trap();
    }
    return 0;
}
