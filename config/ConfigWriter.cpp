/*
 * Builds the text of a save in memory: the [server] section, then each [remote] followed by the
 * [local] sections it is the last to hold. The order is needed because the reader attaches a local
 * only to remotes above it. Many keys are left out when their value is empty or too small; for
 * some of them a message goes to ShowMessage, and writing goes on.
 */
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/AtomicFile.h"
#include "config/Config.h"

namespace nuvaro {

namespace {

class TLineWriter {
public:
    void Line(const std::string& Text) { Out += Text + "\r\n"; }
    // The two leading spaces are for the eye only, as the reader trims each line.
    void Key(const char* Name, const std::string& Value) {
        Line(std::string("  ") + Name + " = " + Value);
    }
    void Key(const char* Name, int32_t Value) { Key(Name, std::to_string(Value)); }
    void Comments(const TComments& List) {
        // A section without comments writes nothing here, whether the list is absent or empty.
        if (!List) return;
        for (const auto& Comment : *List) Line(Comment);
    }
    std::string Out;
};

std::string HostPort(const std::string& Host, int32_t Port) {
    return Host + ":" + std::to_string(Port);
}

// A range is written as min:max only when the minimum is above 0 and below the maximum.
bool WriteRange(TLineWriter& W, const char* Key, int32_t Min, int32_t Max) {
    // 64 and 256 give "64:256"; 0 and 256, or 300 and 256, give just "256". With a maximum of 0 or
    // less no key is written, and the false result lets the caller report it.
    if (Min > 0 && Min < Max) {
        W.Key(Key, std::to_string(Min) + ":" + std::to_string(Max));
    } else if (Max > 0) {
        W.Key(Key, Max);
    } else {
        return false;
    }
    return true;
}

void WriteServer(TLineWriter& W, TServerParams& S) {
    W.Line("[server]");
    for (int32_t I = 0; I < S.PortCount; ++I) W.Key("port", S.Ports[static_cast<size_t>(I)]);
    if (!S.Log.empty()) W.Key("log", S.Log);
    if (S.AuthRetry > 1) W.Key("authretry", S.AuthRetry);
    if (S.PacketRetry > 1) W.Key("packetretry", S.PacketRetry);
    // Stored in the object as well as written, so S cannot be const.
    S.Traffic = 60;
    W.Key("traffic", S.Traffic);
    if (S.WarnSockets > 0) W.Key("warnsockets", S.WarnSockets);
    if (S.DataTimeout > 10) W.Key("datatimeout", S.DataTimeout);
    if (S.MaxBurst > 0) W.Key("maxburst", S.MaxBurst);
    if (S.MaxMem > 0) W.Key("maxmem", S.MaxMem);
    if (S.Debug > 0) W.Key("debug", S.Debug);
    if (S.Compression > 0) W.Key("compression", S.Compression);
    // The blank line closes the keys. Comments follow as one block, since the reader keeps them
    // apart from the keys and their places among them are not known.
    W.Line("");
    W.Comments(S.Comments);
}

void WriteLocal(TLineWriter& W, const TLocalParams& L, const std::string& RemoteName) {
    W.Line("[local]");
    // One name is enough for a shared local: the reader attaches it to every earlier remote that
    // bears it.
    W.Key("remote", RemoteName);
    if (!L.Host.empty() && L.Port > 0) W.Key("port", HostPort(L.Host, L.Port));
    // An external local without a host or a positive port is written as service_int and so reads
    // back as not external.
    if (L.IsExternal && !L.ExtHost.empty() && L.ExtPort > 0)
        W.Key("service_ext", HostPort(L.ExtHost, L.ExtPort));
    else
        W.Key("service_int", L.ServiceInt);
    W.Line("");
    W.Comments(L.Comments);
}

// Which locals a remote writes: a local held by several remotes (the reader gives a local to every
// earlier remote of its name) is written once, under the last of them, so that reading it back
// gives it to the same remotes again instead of adding a copy for each of them on every save.
using TWrittenUnder = std::unordered_map<const TLocalParams*, const TRemoteParams*>;

// Later remotes overwrite the entry: for a local held by the first and third remotes, the map ends
// with the third. The raw pointers stay valid because Remotes is not changed while the text is
// built.
TWrittenUnder LastHolders(const std::vector<std::unique_ptr<TRemoteParams>>& Remotes) {
    TWrittenUnder Last;
    for (const auto& Remote : Remotes)
        for (const auto& Local : Remote->Locals) Last[Local.get()] = Remote.get();
    return Last;
}

void WriteRemote(TLineWriter& W, const TRemoteParams& R, const TWrittenUnder& Last,
                 const TMessageFn& ShowMessage) {
    W.Line("[remote]");
    if (!R.Name.empty())
        W.Key("name", R.Name);
    else
        ShowMessage("Ошибка записи конфига - не заполнена опция name");
    if (!R.ServerHost.empty() && R.ServerPort != 0)
        W.Key("server", HostPort(R.ServerHost, R.ServerPort));
    if (!R.Login.empty())
        W.Key("login", R.Login);
    else
        ShowMessage("Ошибка записи конфига - не заполнен login");
    if (!R.Passwd.empty())
        W.Key("passwd", R.Passwd);
    else
        ShowMessage("Ошибка записи конфига - не заполнен пароль");
    if (R.Mtu > 0) W.Key("mtu", R.Mtu);
    if (R.Mru > 0) W.Key("mru", R.Mru);
    // An unset range only raises the message; the section is still written without the key.
    if (!WriteRange(W, "speed_in", R.SpeedInMin, R.SpeedInMax))
        ShowMessage("Ошибка записи конфига - не указан speed_in");
    if (!WriteRange(W, "speed_out", R.SpeedOutMin, R.SpeedOutMax))
        ShowMessage("Ошибка записи конфига - не указан speed_out");
    if (R.FlushTime > 0) W.Key("flush_time", R.FlushTime);
    if (R.AntiFreeze > 0) W.Key("antifreeze", R.AntiFreeze);
    W.Line("");
    W.Comments(R.Comments);
    // The map was built from these same remotes, so at() finds every local. A remote that is not
    // the last holder skips it.
    for (const auto& Local : R.Locals)
        if (Last.at(Local.get()) == &R) WriteLocal(W, *Local, R.Name);
}

}  // namespace

std::string TConfig::BuildFileText(const TMessageFn& ShowMessage) {
    TLineWriter W;
    WriteServer(W, Server);
    const TWrittenUnder Last = LastHolders(Remotes);
    for (const auto& Remote : Remotes) WriteRemote(W, *Remote, Last, ShowMessage);
    // Out is a member of W, so without the move it would be copied.
    return std::move(W.Out);
}

void TConfig::SaveToFile(const std::string& FileName, const TMessageFn& ShowMessage) {
    // The whole text exists before the file is touched, so an exception thrown by ShowMessage
    // leaves the old file as it was.
    ReplaceFileAtomically(FileName, BuildFileText(ShowMessage));
}

}  // namespace nuvaro
