/*
 * Implements Md5Digest with OpenSSL's one-call EVP_Digest, and throws std::runtime_error when the
 * call fails or the digest is not 16 bytes long.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "account/Md5.h"

namespace nuvaro {

std::array<unsigned char, 16> Md5Digest(std::string_view Text) {
    std::array<unsigned char, 16> Digest{};
    unsigned int Length = 0;
    if (EVP_Digest(Text.data(), Text.size(), Digest.data(), &Length, EVP_md5(), nullptr) != 1 ||
        Length != Digest.size())
        throw std::runtime_error("MD5 is not available");
    return Digest;
}

}  // namespace nuvaro
