/*
 * Encrypts and decrypts whole buffers with single DES through Nettle. Both directions expand the
 * key afresh on each call, so no state is kept between calls. Encryption pads before the cipher
 * runs, and decryption checks and strips that padding afterwards.
 */
#include "platform/crypto/Des.h"

#include <nettle/des.h>

#include <algorithm>

namespace platform::crypto {

namespace {

des_ctx contextFor(const DesKey& key)
{
    des_ctx context;
    // Returns 0 for weak keys but sets the key all the same; that is not a failure here.
    (void)des_set_key(&context, key.data());
    return context;
}

}

DesKey desKeyFromText(std::string_view keyText)
{
    DesKey key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

Bytes desEcbEncrypt(const Bytes& plain, const DesKey& key)
{
    // The result is 1 to 8, never 0: 5 bytes get three bytes of value 3, while 8 bytes get a whole
    // extra block of eights.
    const std::size_t padding = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    Bytes padded = plain;
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));

    des_ctx context = contextFor(key);
    Bytes cipher(padded.size());
    des_encrypt(&context, padded.size(), cipher.data(), padded.data());
    return cipher;
}

std::optional<Bytes> desEcbDecrypt(const Bytes& cipher, const DesKey& key)
{
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0)
        return std::nullopt;

    des_ctx context = contextFor(key);
    Bytes plain(cipher.size());
    des_decrypt(&context, cipher.size(), plain.data(), cipher.data());

    // The length check above guarantees a last byte to read. A final 3 requires the last three
    // bytes to be 3; a lone padding block of eights decrypts to empty bytes.
    const std::uint8_t padding = plain.back();
    if (padding == 0 || padding > DES_BLOCK_SIZE)
        return std::nullopt;
    for (std::size_t i = plain.size() - padding; i < plain.size(); ++i) {
        if (plain[i] != padding)
            return std::nullopt;
    }
    plain.resize(plain.size() - padding);
    return plain;
}

}
