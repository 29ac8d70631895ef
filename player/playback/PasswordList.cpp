#include "player/playback/PasswordList.h"

#include <cstring>

namespace tv {

PasswordList::PasswordList(const char* password, int count) {
    if (password != nullptr && count > 0) {
        // The block holds one entry, whatever the count says.
        std::memcpy(&entry_, password, sizeof entry_);
        count_ = 1;
    }
}

PasswordList::~PasswordList() {
    volatile auto* bytes = reinterpret_cast<volatile unsigned char*>(&entry_);
    for (size_t i = 0; i < sizeof entry_; ++i) {
        bytes[i] = 0;
    }
}

}  // namespace tv
