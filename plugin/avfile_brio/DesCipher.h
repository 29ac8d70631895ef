#pragma once

#include <nettle/des.h>

#include <cstddef>
#include <cstdint>

namespace tv::brio {

// Single DES in ECB mode over whole 8-byte blocks, in place. Parity bits of the key are ignored.
class DesCipher {
  public:
    static constexpr size_t kBlockSize = 8;

    explicit DesCipher(const uint8_t key[kBlockSize]);

    void Decrypt(uint8_t* data, size_t blocks) const;
    void Encrypt(uint8_t* data, size_t blocks) const;

  private:
    des_ctx context_{};
};

}  // namespace tv::brio
