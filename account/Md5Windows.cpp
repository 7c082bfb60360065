/*
 * Implements Md5Digest with Windows CNG: open the provider, create a hash, feed it the text,
 * finish. Done carries the first failure past the remaining steps, so the handles are released
 * before the exception is thrown.
 */
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "account/Md5.h"

namespace nuvaro {

std::array<unsigned char, 16> Md5Digest(std::string_view Text) {
    std::array<unsigned char, 16> Digest{};
    // Text goes to CNG in pieces: its length parameter is 32 bits wide.
    BCRYPT_ALG_HANDLE Algorithm = nullptr;
    BCRYPT_HASH_HANDLE Hash = nullptr;
    bool Done = BCryptOpenAlgorithmProvider(&Algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) >= 0 &&
                BCryptCreateHash(Algorithm, &Hash, nullptr, 0, nullptr, 0, 0) >= 0;
    // An empty text skips the loop, and the finished hash is then that of no bytes.
    for (size_t At = 0; Done && At < Text.size(); At += 1u << 30) {
        const auto Piece = static_cast<ULONG>(std::min<size_t>(Text.size() - At, 1u << 30));
        auto* Bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(Text.data() + At));
        Done = BCryptHashData(Hash, Bytes, Piece, 0) >= 0;
    }
    Done = Done && BCryptFinishHash(Hash, Digest.data(), Digest.size(), 0) >= 0;
    // The hash object goes before the provider it was created from.
    if (Hash != nullptr) BCryptDestroyHash(Hash);
    if (Algorithm != nullptr) BCryptCloseAlgorithmProvider(Algorithm, 0);
    if (!Done) throw std::runtime_error("MD5 is not available");
    return Digest;
}

}  // namespace nuvaro
