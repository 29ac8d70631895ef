// The container walk over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "AviInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tv::brio::BrioSettings settings;
    auto info = tv::brio::aviinfo_parse(data, size, settings.passwordKey());
    if (info) {
        // Touch what the walk kept so that a bad copy shows.
        volatile uint64_t sum = info->video.size() + info->text.size() + info->info.password[7];
        (void)sum;
    }
    return 0;
}
