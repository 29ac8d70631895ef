#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nettle/des.h>

namespace mkcard {

// Single DES in ECB mode, the way the recorders protect passwords and key frames. The key is
// the first 8 bytes of the text, NUL-padded; parity bits are ignored.
class DesCipher {
  public:
    explicit DesCipher(std::string_view key);

    // Enciphers (or deciphers) whole 8-byte blocks in place; a trailing partial block is left.
    void Encrypt(uint8_t* data, size_t size) const;
    void Decrypt(uint8_t* data, size_t size) const;

  private:
    des_ctx context_{};
};

}  // namespace mkcard
