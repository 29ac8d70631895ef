#include "DesCipher.h"

#include <algorithm>

namespace mkcard {

DesCipher::DesCipher(std::string_view key) {
    uint8_t bytes[DES_KEY_SIZE] = {};
    std::copy_n(key.begin(), std::min<size_t>(key.size(), DES_KEY_SIZE), bytes);
    // A weak key is still a key: the recorders do not refuse one, so neither do we.
    (void)des_set_key(&context_, bytes);
}

void DesCipher::Encrypt(uint8_t* data, size_t size) const {
    const size_t whole = size - size % DES_BLOCK_SIZE;
    if (whole > 0) {
        des_encrypt(&context_, whole, data, data);
    }
}

void DesCipher::Decrypt(uint8_t* data, size_t size) const {
    const size_t whole = size - size % DES_BLOCK_SIZE;
    if (whole > 0) {
        des_decrypt(&context_, whole, data, data);
    }
}

}  // namespace mkcard
