/*
 * Turns the bytes of a configuration file into the fields of a TConfig. The text is cut into
 * lines, the lines are grouped by section header, and each group goes to ParseSection, which fills
 * the object from its key lines. Sections are applied in file order and added to what is already
 * there, so a remote has to come before the locals that name it. Unknown sections and keys are
 * passed over, while a number that does not convert raises EConvertError and ends the load.
 */
#include <memory>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/Errors.h"
#include "config/Text.h"
#include "config/WholeFile.h"

namespace nuvaro {

namespace {

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line, and
// nothing after a NUL byte is read.
std::vector<std::string> CutLines(std::string_view Bytes) {
    Bytes = Bytes.substr(0, Bytes.find('\0'));
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (size_t I = 0; I < Bytes.size(); ++I) {
        if (Bytes[I] != '\r' && Bytes[I] != '\n') continue;
        Lines.emplace_back(Bytes.substr(Start, I - Start));
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line of its
        // own.
        if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    if (Start < Bytes.size()) Lines.emplace_back(Bytes.substr(Start));
    return Lines;
}

bool IsHeader(const std::string& Trimmed) {
    return !Trimmed.empty() && Trimmed[0] == '[';
}
bool IsComment(const std::string& Trimmed) {
    return !Trimmed.empty() && Trimmed[0] == '#';
}

// host:port: the part before the first ":" is the host, the part after is read as an integer.
void ReadHostPort(const std::string& Value, std::string& Host, int32_t& Port) {
    // Without a colon After is empty, so StrToInt raises; Host has been assigned by then.
    // "example:80" gives "example" and 80.
    auto Parts = SplitAt(Value, ':');
    Host = Parts.Before;
    Port = StrToInt(Parts.After);
}

// min:max, or max alone, which leaves the minimum as it was.
void ReadRange(const std::string& Value, int32_t& Min, int32_t& Max) {
    auto Parts = SplitAt(Value, ':');
    // "64:512" sets both ends; "512" and "512:" both leave After empty and set only Max.
    if (Parts.After.empty()) {
        Max = StrToInt(Parts.Before);
    } else {
        Min = StrToInt(Parts.Before);
        Max = StrToInt(Parts.After);
    }
}

// A repeated key overwrites the earlier value, except port, which takes the next slot each time.
void ApplyServerKey(TServerParams& S, const std::string& Key, const std::string& Value) {
    if (Key == "port") {
        S.AddPort(StrToInt(Value));  // ports beyond the tenth are ignored
    } else if (Key == "log") {
        S.Log = Value;
    } else if (Key == "authretry") {
        S.AuthRetry = StrToInt(Value);
    } else if (Key == "packetretry") {
        S.PacketRetry = StrToInt(Value);
    } else if (Key == "traffic") {
        S.Traffic = StrToInt(Value);
    } else if (Key == "warnsockets") {
        S.WarnSockets = StrToInt(Value);
    } else if (Key == "datatimeout") {
        S.DataTimeout = StrToInt(Value);
    } else if (Key == "maxburst") {
        S.MaxBurst = StrToInt(Value);
    } else if (Key == "maxmem") {
        S.MaxMem = StrToInt(Value);
    } else if (Key == "compression") {
        S.Compression = StrToInt(Value);
    } else if (Key == "debug") {
        S.Debug = StrToInt(Value);
    }
}

void ApplyRemoteKey(TRemoteParams& R, const std::string& Key, const std::string& Value) {
    if (Key == "name") {
        R.Name = Value;
    } else if (Key == "server") {
        ReadHostPort(Value, R.ServerHost, R.ServerPort);
    } else if (Key == "login") {
        R.Login = Value;
    } else if (Key == "passwd") {
        R.Passwd = Value;
    } else if (Key == "mtu") {
        R.Mtu = StrToInt(Value);
    } else if (Key == "mru") {
        R.Mru = StrToInt(Value);
    } else if (Key == "speed_in") {
        ReadRange(Value, R.SpeedInMin, R.SpeedInMax);
    } else if (Key == "speed_out") {
        ReadRange(Value, R.SpeedOutMin, R.SpeedOutMax);
    } else if (Key == "flush_time") {
        R.FlushTime = StrToInt(Value);
    } else if (Key == "antifreeze") {
        R.AntiFreeze = StrToInt(Value);
    }
}

}  // namespace

bool TConfig::LoadFromFile(const std::string& FileName) {
    // The whole file is read before parsing starts, so one that cannot be opened leaves the object
    // untouched.
    LoadFromText(ReadWholeFile(FileName));
    return true;
}

void TConfig::LoadFromText(std::string_view Bytes) {
    // Some editors put a UTF-8 byte order mark in front; it is no part of the first line.
    if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.remove_prefix(3);
    const auto Lines = CutLines(Bytes);
    // Lines before the first header belong to no section and are skipped, comments included.
    size_t I = 0;
    while (I < Lines.size() && !IsHeader(Trim(Lines[I]))) ++I;
    while (I < Lines.size()) {
        std::vector<std::string> Keys{Trim(Lines[I++])};
        std::vector<std::string> Comments;
        for (; I < Lines.size(); ++I) {
            auto Line = Trim(Lines[I]);
            if (IsHeader(Line)) break;
            (IsComment(Line) ? Comments : Keys).push_back(std::move(Line));
        }
        ParseSection(Keys, std::move(Comments));
    }
}

void TConfig::ParseSection(const std::vector<std::string>& Lines,
                           std::vector<std::string> Comments) {
    if (Lines.empty()) return;
    const std::string& Header = Lines[0];
    // Splits at the first "=" only, so "passwd=a=b" keeps "a=b" as its value. A blank line yields
    // an empty key, which matches no branch.
    auto ForEachKey = [&Lines](auto&& Apply) {
        for (size_t I = 1; I < Lines.size(); ++I) {
            auto Parts = SplitAt(Lines[I], '=');
            Apply(Trim(Parts.Before), Trim(Parts.After));
        }
    };

    if (Header == "[server]") {
        ForEachKey([this](const std::string& Key, const std::string& Value) {
            ApplyServerKey(Server, Key, Value);
        });
        // A second [server] section replaces these comments, while its ports add to the earlier
        // ones.
        Server.Comments = std::move(Comments);
    } else if (Header == "[remote]") {
        auto Remote = std::make_unique<TRemoteParams>();
        ForEachKey([&Remote](const std::string& Key, const std::string& Value) {
            ApplyRemoteKey(*Remote, Key, Value);
        });
        Remote->Comments = std::move(Comments);
        // Added only once its keys have converted; a failure above discards the whole remote.
        AddRemote(std::move(Remote));
    } else if (Header == "[local]") {
        // Shared: a local joins every earlier remote of the name it gives, and keys after its
        // `remote` key still reach it through each of them.
        auto Local = std::make_shared<TLocalParams>();
        Local->Comments = std::move(Comments);
        ForEachKey([this, &Local](const std::string& Key, const std::string& Value) {
            if (Key == "remote") {
                // Names are compared with the remotes read so far. A local that matches none is
                // released when its section ends.
                for (auto& Remote : Remotes)
                    if (Remote->Name == Value) Remote->AddLocal(Local);
            } else if (Key == "port") {
                ReadHostPort(Value, Local->Host, Local->Port);
            } else if (Key == "service_int") {
                Local->ServiceInt = StrToInt(Value);
                // Whichever of service_int and service_ext comes last decides the kind; the
                // other's fields keep what they were given.
                Local->IsExternal = false;
            } else if (Key == "service_ext") {
                ReadHostPort(Value, Local->ExtHost, Local->ExtPort);
                Local->IsExternal = true;
            }
        });
    } else if (Header == "[balance]") {
        ForEachKey([this](const std::string& Key, const std::string& Value) {
            if (Key == "sat") {
                SatProvider = Value;
                SatEnabled = true;
            } else if (Key == "satlogin") {
                SatLogin = Value;
            } else if (Key == "satpass") {
                SatPass = Value;
            } else if (Key == "satsetspeed") {
                SatSetSpeed = Value == "1";
            } else {
                // Returns before the flag below, so blank lines and unknown keys do not count as a
                // read [balance] key.
                return;
            }
            BalanceRead = true;
        });
    }
}

}  // namespace nuvaro
