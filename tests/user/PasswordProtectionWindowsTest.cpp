// The satellite password under DPAPI, in the user's scope, as the settings file keeps it.
#include <windows.h>

#include <dpapi.h>
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <optional>
#include <string>

#include "user/PasswordProtection.h"

namespace nuvaro {
namespace {

// A password of Windows-1251 letters, a blank and '=' inside.
const std::string kPassword = "\xCF\xE0\xF0\xEE\xEB\xFC = pw";

bool IsBase64(const std::string& Text) {
    return !Text.empty() && Text.find_first_not_of(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"
                                "wxyz0123456789+/=") == std::string::npos;
}

// The bytes that base64 Text stands for.
std::string Decoded(const std::string& Text) {
    DWORD Size = 0;
    CryptStringToBinaryA(Text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &Size, nullptr, nullptr);
    std::string Bytes(Size, '\0');
    CryptStringToBinaryA(Text.c_str(), 0, CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(Bytes.data()), &Size, nullptr, nullptr);
    Bytes.resize(Size);
    return Bytes;
}

// Protected bytes that are not this program's: protected without its entropy, as another
// program's are.
std::string ForeignKept(const std::string& Plain) {
    DATA_BLOB In{static_cast<DWORD>(Plain.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(Plain.data()))};
    DATA_BLOB Out{};
    EXPECT_TRUE(
        CryptProtectData(&In, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &Out));
    DWORD Size = 0;
    constexpr DWORD Form = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    CryptBinaryToStringA(Out.pbData, Out.cbData, Form, nullptr, &Size);
    std::string Text(Size, '\0');
    CryptBinaryToStringA(Out.pbData, Out.cbData, Form, Text.data(), &Size);
    Text.resize(Size);
    LocalFree(Out.pbData);
    return Text;
}

TEST(PasswordProtectionWindows, APasswordComesBackFromItsProtectedBase64) {
    const auto Protection = SystemPasswordProtection();
    const std::optional<std::string> Kept = Protection->Protect(kPassword);
    ASSERT_TRUE(Kept);
    EXPECT_TRUE(IsBase64(*Kept)) << *Kept;
    // The password is not there in the clear, neither as text nor inside the base64.
    EXPECT_EQ(Kept->find(kPassword), std::string::npos);
    EXPECT_EQ(Decoded(*Kept).find(kPassword), std::string::npos);
    EXPECT_EQ(Protection->Unprotect(*Kept), kPassword);
}

// What another program or user protected, a text cut short and no base64 at all are no password.
TEST(PasswordProtectionWindows, AKeptTextThatIsNotOursIsNoPassword) {
    const auto Protection = SystemPasswordProtection();
    // Cut short, as a file written in part.
    std::string Damaged = *Protection->Protect(kPassword);
    Damaged.resize(Damaged.size() - 12);
    const std::string Foreign = ForeignKept(kPassword);
    for (const std::string& Kept : {Foreign, Damaged, std::string("not base64!"), std::string()}) {
        SCOPED_TRACE(Kept);
        EXPECT_EQ(Protection->Unprotect(Kept), std::nullopt);
    }
}

}  // namespace
}  // namespace nuvaro
