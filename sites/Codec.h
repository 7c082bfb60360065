#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nuvaro {

// Upper-case hex MD5 of the bytes.
std::string Md5UpperHex(std::string_view Bytes);

// Standard base64 with padding; nullopt for anything else.
std::optional<std::string> Base64Decode(std::string_view Text);

// %XX sequences decoded; '+' stays '+', since the shell never writes a space that way.
std::string PercentDecode(std::string_view Text);

// "a=1&b=2" into decoded pairs; a key without "=" gets an empty value, the first of equal keys
// wins.
std::map<std::string, std::string> FormFields(std::string_view Text);

// The user and password of an "Authorization: Basic ..." value; nullopt when it is not one.
struct TBasicCredentials {
    std::string User;
    std::string Password;
};
std::optional<TBasicCredentials> ParseBasic(std::string_view HeaderValue);

// 16 random bytes in hex, for session identifiers.
std::string RandomToken();

}  // namespace nuvaro
