#include "DesCipher.h"

namespace tv::brio {

DesCipher::DesCipher(const uint8_t key[kBlockSize]) {
    // Weak keys still give a usable schedule; the recorders do not avoid them either.
    uint8_t fixed[kBlockSize];
    des_fix_parity(kBlockSize, fixed, key);
    (void)des_set_key(&context_, fixed);
}

void DesCipher::Decrypt(uint8_t* data, size_t blocks) const {
    des_decrypt(&context_, blocks * kBlockSize, data, data);
}

void DesCipher::Encrypt(uint8_t* data, size_t blocks) const {
    des_encrypt(&context_, blocks * kBlockSize, data, data);
}

}  // namespace tv::brio
