#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvaro {

// A section's comment lines, trimmed, in file order; absent when the section had none read.
using TComments = std::optional<std::vector<std::string>>;

// Receives each message of the writer at once, in order; the shell shows them as modal boxes.
using TMessageFn = std::function<void(const std::string&)>;

// One [local] section: one listener of the daemon on the user's machine.
struct TLocalParams {
    bool IsExternal = false;
    std::string Host;
    int32_t Port = 0;
    int32_t ServiceInt = 0;  // 0 is the daemon's HTTP proxy
    std::string ExtHost;
    int32_t ExtPort = 0;
    TComments Comments;
};

// One [remote] section: one connection to a service server. A local that names several remotes of
// the same name is shared between them, hence the shared pointer.
struct TRemoteParams {
    std::vector<std::shared_ptr<TLocalParams>> Locals;
    std::string Name;
    std::string ServerHost;
    int32_t ServerPort = 0;
    std::string Login;
    std::string Passwd;
    int32_t Mtu = 0;
    int32_t Mru = 0;
    int32_t SpeedInMin = 0;
    int32_t SpeedInMax = 0;
    int32_t SpeedOutMin = 0;
    int32_t SpeedOutMax = 0;
    int32_t FlushTime = 0;
    int32_t AntiFreeze = 0;
    int32_t LocalCount = 0;
    TComments Comments;

    void AddLocal(std::shared_ptr<TLocalParams> Local);
    // 0-based; raises std::out_of_range outside 0..LocalCount-1.
    TLocalParams& GetLocal(int32_t Index) const;
};

// The [server] section.
struct TServerParams {
    static constexpr int32_t MaxPorts = 10;

    // Slot k (1-based, as the file counts ports) is Ports[k - 1].
    std::array<int32_t, MaxPorts> Ports{};
    int32_t PortCount = 0;
    std::string Log;
    int32_t AuthRetry = 0;
    int32_t PacketRetry = 0;
    int32_t Traffic = 0;
    int32_t WarnSockets = 0;
    int32_t DataTimeout = 0;
    int32_t MaxBurst = 0;
    int32_t MaxMem = 0;
    int32_t Compression = 0;
    int32_t Debug = 0;
    TComments Comments;

    // Stores the port in the next slot; a port beyond the tenth is ignored (returns false).
    bool AddPort(int32_t Port);
};

// The whole configuration file. [balance] has no object of its own: its keys are fields here.
class TConfig {
public:
    std::vector<std::unique_ptr<TRemoteParams>> Remotes;
    TServerParams Server;
    int32_t RemoteCount = 0;
    bool SatEnabled = false;
    std::string SatProvider;
    std::string SatLogin;
    std::string SatPass;
    bool SatSetSpeed = false;
    // True once a key of a [balance] section has been read: the file then names the satellite
    // account, which the program keeps, since the writer never writes that section.
    bool BalanceRead = false;

    void AddRemote(std::unique_ptr<TRemoteParams> Remote);
    // 0-based; raises std::out_of_range outside 0..RemoteCount-1.
    TRemoteParams& GetRemote(int32_t Index) const;

    // Reads the named file into this object, adding to what it holds. Returns true; raises
    // EFOpenError or EConvertError. What was applied before a failing line stays.
    bool LoadFromFile(const std::string& FileName);

    // The same for the bytes of a whole file already in memory.
    void LoadFromText(std::string_view Bytes);

    // Interprets one section: Lines holds the trimmed header and key lines, Comments the
    // section's comment lines, which the section's object takes over or which are dropped.
    void ParseSection(const std::vector<std::string>& Lines, std::vector<std::string> Comments);

    // The exact bytes a save writes (every line ended by CR LF). Sets Server.Traffic to 60 and
    // hands each message about a missing value to ShowMessage as it arises. A local held by
    // several remotes is written once, under the last of them.
    std::string BuildFileText(const TMessageFn& ShowMessage);

    // Writes BuildFileText's bytes to FileName, replacing it atomically: the file on disk is
    // always either the old or the new complete content. Raises EFCreateError or EWriteError.
    void SaveToFile(const std::string& FileName, const TMessageFn& ShowMessage);
};

}  // namespace nuvaro
