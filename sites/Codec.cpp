/*
 * Turns header and form text into plain values and bytes into hex. ParseBasic builds on
 * Base64Decode, and FormFields on PercentDecode; both hex results come from Hex. Malformed base64
 * gives nullopt, while a malformed percent sequence is kept as text.
 */
#include "sites/Codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace nuvaro {

namespace {

std::string Hex(const unsigned char* Bytes, size_t Size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string Out;
    for (size_t I = 0; I < Size; ++I) {
        Out += Digits[Bytes[I] >> 4];
        Out += Digits[Bytes[I] & 0x0F];
    }
    return Out;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

int Base64Digit(char C) {
    if (C >= 'A' && C <= 'Z') return C - 'A';
    if (C >= 'a' && C <= 'z') return C - 'a' + 26;
    if (C >= '0' && C <= '9') return C - '0' + 52;
    if (C == '+') return 62;
    if (C == '/') return 63;
    return -1;
}

}  // namespace

std::string Md5UpperHex(std::string_view Bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> Digest{};
    unsigned int Size = 0;
    // The buffer fits the largest digest OpenSSL has; Size comes back as 16 for MD5, which makes
    // 32 digits.
    if (EVP_Digest(Bytes.data(), Bytes.size(), Digest.data(), &Size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    return Hex(Digest.data(), Size);
}

// Each group of four characters gives 24 bits, less a byte for each "=". "TWE=" has the digits 19,
// 22, 4 and a padding 0, so Group is 0x4D6100 and, with Pad at 1, the bytes "Ma" go out. Empty
// text decodes to an empty string.
std::optional<std::string> Base64Decode(std::string_view Text) {
    if (Text.size() % 4 != 0) return std::nullopt;
    std::string Out;
    for (size_t I = 0; I < Text.size(); I += 4) {
        const bool Last = I + 4 == Text.size();
        int Pad = 0;
        uint32_t Group = 0;
        for (size_t K = 0; K < 4; ++K) {
            const char C = Text[I + K];
            int Digit = Base64Digit(C);
            // Padding may stand only at the end of the last group: as its fourth character, or as
            // its third when the fourth is "=" too.
            if (C == '=' && Last && K >= 2 && (K == 3 || Text[I + 3] == '=')) {
                ++Pad;
                Digit = 0;
            }
            if (Digit < 0 || (Pad > 0 && C != '=')) return std::nullopt;
            Group = (Group << 6) | static_cast<uint32_t>(Digit);
        }
        Out += static_cast<char>((Group >> 16) & 0xFF);
        if (Pad < 2) Out += static_cast<char>((Group >> 8) & 0xFF);
        if (Pad < 1) Out += static_cast<char>(Group & 0xFF);
    }
    return Out;
}

std::string PercentDecode(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        // Both digits must be inside the text, so a trailing "%4" stays as it is. Decoding is done
        // once: "%2541" becomes "%41".
        if (Text[I] == '%' && I + 2 < Text.size() && HexDigit(Text[I + 1]) >= 0 &&
            HexDigit(Text[I + 2]) >= 0) {
            Out += static_cast<char>(HexDigit(Text[I + 1]) * 16 + HexDigit(Text[I + 2]));
            I += 2;
        } else {
            Out += Text[I];
        }
    }
    return Out;
}

std::map<std::string, std::string> FormFields(std::string_view Text) {
    std::map<std::string, std::string> Fields;
    while (!Text.empty()) {
        const size_t Amp = Text.find('&');
        const std::string_view Pair = Text.substr(0, Amp);
        const size_t Equals = Pair.find('=');
        // The pair is split before it is decoded, so a "%26" or "%3D" in a value does not act as a
        // separator. "a=1=2" gives "a" the value "1=2".
        Fields.emplace(PercentDecode(Pair.substr(0, Equals)),
                       Equals == std::string_view::npos ? std::string()
                                                        : PercentDecode(Pair.substr(Equals + 1)));
        if (Amp == std::string_view::npos) break;
        Text.remove_prefix(Amp + 1);
    }
    return Fields;
}

std::optional<TBasicCredentials> ParseBasic(std::string_view HeaderValue) {
    static constexpr std::string_view Scheme = "Basic ";
    if (HeaderValue.substr(0, Scheme.size()) != Scheme) return std::nullopt;
    const auto Decoded = Base64Decode(HeaderValue.substr(Scheme.size()));
    if (!Decoded) return std::nullopt;
    // The first colon ends the user name, so the password may hold colons itself.
    const size_t Colon = Decoded->find(':');
    if (Colon == std::string::npos) return std::nullopt;
    return TBasicCredentials{Decoded->substr(0, Colon), Decoded->substr(Colon + 1)};
}

std::string RandomToken() {
    std::array<unsigned char, 16> Bytes{};
    if (RAND_bytes(Bytes.data(), static_cast<int>(Bytes.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return Hex(Bytes.data(), Bytes.size());
}

}  // namespace nuvaro
