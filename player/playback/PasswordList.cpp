#include "player/playback/PasswordList.h"

#include <cstring>

#include "player/app/PasswordFile.h"

namespace tv {

// The settings hand out their saved-password block; the library takes it as one entry.
static_assert(sizeof(PasswordFile::Block) == sizeof(PasswordEntry));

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
