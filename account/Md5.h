#pragma once

#include <array>
#include <string_view>

namespace nuvaro {

// The MD5 digest of Text (RFC 1321). The balance request's digest is the service's own check of
// the password, not a protection of ours; computed here rather than by a cryptography library,
// which the shell would otherwise load at every start for this one function.
std::array<unsigned char, 16> Md5Digest(std::string_view Text);

}  // namespace nuvaro
