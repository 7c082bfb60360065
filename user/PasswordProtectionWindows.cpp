/*
 * Keeps a password as the base64 text of a DPAPI blob. Protect encrypts and then encodes,
 * Unprotect decodes and then decrypts, and a failure at either step comes back as nullopt. Both
 * pass the same entropy, so a change to it makes the passwords already kept unreadable. Input
 * blobs only point into existing bytes, while an output blob is a system buffer that must go
 * through Take.
 */
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

#include "user/PasswordProtection.h"

namespace nuvaro {

namespace {

// Binds a kept password to this program: another program's protected bytes do not unprotect here.
constexpr char kEntropy[] = "Nuvaro shell: the satellite provider's password";

// The blob borrows the string's memory, so Bytes must outlive it. The const_cast is there for the
// field's type; the calls here only read through it.
DATA_BLOB Blob(const std::string& Bytes) {
    return {static_cast<DWORD>(Bytes.size()),
            reinterpret_cast<BYTE*>(const_cast<char*>(Bytes.data()))};
}

DATA_BLOB Entropy() {
    return {static_cast<DWORD>(sizeof kEntropy - 1),
            reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
}

// Takes the system's buffer: its bytes, then the buffer wiped and freed.
std::string Take(DATA_BLOB& Out) {
    std::string Bytes(reinterpret_cast<const char*>(Out.pbData), Out.cbData);
    // Wiped after the copy and before the release, since LocalFree does not clear the memory;
    // unlike a plain memset, this call is not optimised away.
    SecureZeroMemory(Out.pbData, Out.cbData);
    LocalFree(Out.pbData);
    return Bytes;
}

std::optional<std::string> Base64(const std::string& Bytes) {
    const DATA_BLOB In = Blob(Bytes);
    constexpr DWORD Form = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD Size = 0;
    // Without a buffer the call only reports the size, with the closing zero counted in. The
    // second call sets Size to the characters without it, hence the resize.
    if (!CryptBinaryToStringA(In.pbData, In.cbData, Form, nullptr, &Size)) return std::nullopt;
    std::string Text(Size, '\0');
    if (!CryptBinaryToStringA(In.pbData, In.cbData, Form, Text.data(), &Size)) return std::nullopt;
    Text.resize(Size);
    return Text;
}

std::optional<std::string> FromBase64(const std::string& Text) {
    DWORD Size = 0;
    // An empty text is refused first, because the function takes a length of 0 to mean a
    // zero-terminated string.
    if (Text.empty() ||
        !CryptStringToBinaryA(Text.data(), static_cast<DWORD>(Text.size()), CRYPT_STRING_BASE64,
                              nullptr, &Size, nullptr, nullptr))
        return std::nullopt;
    std::string Bytes(Size, '\0');
    if (!CryptStringToBinaryA(Text.data(), static_cast<DWORD>(Text.size()), CRYPT_STRING_BASE64,
                              reinterpret_cast<BYTE*>(Bytes.data()), &Size, nullptr, nullptr))
        return std::nullopt;
    Bytes.resize(Size);
    return Bytes;
}

class TDpapi : public IPasswordProtection {
public:
    std::optional<std::string> Protect(const std::string& Plain) const override {
        DATA_BLOB In = Blob(Plain);
        DATA_BLOB Extra = Entropy();
        DATA_BLOB Out{};
        if (!CryptProtectData(&In, L"Nuvaro shell", &Extra, nullptr, nullptr,
                              CRYPTPROTECT_UI_FORBIDDEN, &Out))
            return std::nullopt;
        return Base64(Take(Out));
    }

    std::optional<std::string> Unprotect(const std::string& Kept) const override {
        const std::optional<std::string> Bytes = FromBase64(Kept);
        if (!Bytes) return std::nullopt;
        DATA_BLOB In = Blob(*Bytes);
        DATA_BLOB Extra = Entropy();
        DATA_BLOB Out{};
        if (!CryptUnprotectData(&In, nullptr, &Extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                &Out))
            return std::nullopt;
        return Take(Out);
    }
};

}  // namespace

std::unique_ptr<IPasswordProtection> SystemPasswordProtection() {
    return std::make_unique<TDpapi>();
}

}  // namespace nuvaro
