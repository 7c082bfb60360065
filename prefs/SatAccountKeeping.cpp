// The satellite provider's account in the program's settings file, under [balance] beside the
// keys that other parts of the program keep there.
#include "prefs/SatAccountKeeping.h"

#include <QCoreApplication>
#include <array>
#include <string_view>

namespace nuvaro {

namespace {

const std::string kSat = "balance/sat";
const std::string kSatLogin = "balance/satlogin";
const std::string kSatPass = "balance/satpass";
const std::string kSatSetSpeed = "balance/satsetspeed";

constexpr char kHex[] = "0123456789ABCDEF";

// The bytes of a value as one line of printable ASCII that the reader's trimming leaves whole:
// blanks, controls, '%' and the bytes above 0x7E (Windows-1251 letters) as %XX.
std::string Escaped(std::string_view Bytes) {
    std::string Text;
    for (const char C : Bytes) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte > 0x20 && Byte < 0x7F && Byte != '%') {
            Text += C;
        } else {
            Text += '%';
            Text += kHex[Byte >> 4];
            Text += kHex[Byte & 0x0F];
        }
    }
    return Text;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// A '%' without two hexadecimal digits after it stands for itself, as a user may have typed it.
std::string Unescaped(std::string_view Text) {
    std::string Bytes;
    for (size_t I = 0; I < Text.size(); ++I) {
        const int High = Text[I] == '%' && I + 2 < Text.size() ? HexDigit(Text[I + 1]) : -1;
        const int Low = High >= 0 ? HexDigit(Text[I + 2]) : -1;
        if (Low < 0) {
            Bytes += Text[I];
            continue;
        }
        Bytes += static_cast<char>(High << 4 | Low);
        I += 2;
    }
    return Bytes;
}

}  // namespace

void TProgramSettings::TakeSatAccount() {
    const auto Value = [this](const std::string& Key) -> std::optional<std::string> {
        const auto Found = Values.find(Key);
        if (Found == Values.end()) return std::nullopt;
        return Unescaped(Found->second);
    };
    Sat = {};
    const std::optional<std::string> Provider = Value(kSat);
    Sat.Enabled = Provider.has_value();
    Sat.Provider = Provider.value_or(std::string());
    Sat.Login = Value(kSatLogin).value_or(std::string());
    if (const std::optional<std::string> Kept = Value(kSatPass))
        Sat.Pass = Protection->Unprotect(*Kept).value_or(std::string());
    Sat.SetSpeed = Value(kSatSetSpeed) == "1";
}

void TProgramSettings::SetSatAccount(const TSatAccount& Account) {
    Sat = Account;
    for (const std::string* Key : std::array{&kSat, &kSatLogin, &kSatPass, &kSatSetSpeed})
        Values.erase(*Key);
    if (Account.Enabled) Values[kSat] = Escaped(Account.Provider);
    if (!Account.Login.empty()) Values[kSatLogin] = Escaped(Account.Login);
    std::optional<std::string> Kept;
    if (!Account.Pass.empty()) {
        Kept = Protection->Protect(Account.Pass);
        if (Kept) Values[kSatPass] = Escaped(*Kept);
    }
    if (Account.SetSpeed) Values[kSatSetSpeed] = "1";
    Write();
    // Never kept in the clear instead: the password holds for this run, and the user is told.
    if (Kept || Account.Pass.empty() || Path.isEmpty() || WriteFailureTold) return;
    WriteFailureTold = true;
    emit WriteFailed(Path, QCoreApplication::translate(
                               "Messages", "the system did not protect the satellite password"));
}

void UseKeptSatAccount(TConfig& Config, TProgramSettings& Settings) {
    const TSatAccount Account = AccountForStart(Config, Settings.SatAccount());
    PutSatAccount(Config, Account);
    if (Account != Settings.SatAccount()) Settings.SetSatAccount(Account);
}

}  // namespace nuvaro
