#pragma once

#include <array>
#include <string_view>

namespace nuvaro {

// The MD5 digest of Text, from the platform's cryptography library. Throws std::runtime_error
// when that library has no MD5.
std::array<unsigned char, 16> Md5Digest(std::string_view Text);

}  // namespace nuvaro
