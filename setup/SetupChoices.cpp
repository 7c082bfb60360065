#include "setup/SetupChoices.h"

#include <array>
#include <memory>

#include "config/Text.h"

namespace nuvaro {

namespace {

constexpr int32_t DefaultPort = 2002;

// InMax applies only without a satellite; otherwise the incoming limits come from TSatelliteSpeed.
struct TGroundSpeed {
    int32_t InMax;
    int32_t OutMax;           // without satellite
    int32_t SatelliteOutMax;  // the ground channel of a satellite connection carries only out
};

// By ComboBox3 index.
constexpr std::array<TGroundSpeed, 7> GroundSpeeds{{
    {4000, 1000, 1000},
    {7000, 7000, 7000},
    {13000, 7000, 7000},
    {26000, 13000, 13000},
    {52000, 26000, 26000},
    {100000, 52000, 52000},
    {200000, 52000, 52000},
}};

struct TSatelliteSpeed {
    int32_t InMin;  // 0: a single value, no range
    int32_t InMax;
};

// By ComboBox4 index; the unlimited tariffs without guaranteed speed get a range.
constexpr std::array<TSatelliteSpeed, 10> SatelliteSpeeds{{
    {0, 7000},
    {0, 12000},
    {0, 25000},
    {0, 50000},
    {10000, 50000},
    {0, 100000},
    {10000, 100000},
    {0, 200000},
    {0, 400000},
    {50000, 200000},
}};

template <typename T, size_t N>
const T* Row(const std::array<T, N>& Table, int Index) {
    // The negative check comes first because -1, the index of an empty selection, would turn into
    // a huge value in the cast.
    if (Index < 0 || static_cast<size_t>(Index) >= N) return nullptr;
    return &Table[static_cast<size_t>(Index)];
}

// With ground speed 3 and satellite speed 4, type 0 gives 26000 in and 13000 out, while type 2
// gives 10000 to 50000 in and 13000 out.
void FillSpeeds(TRemoteParams& Remote, const TSetupChoices& Choices) {
    const TGroundSpeed* Ground = Row(GroundSpeeds, Choices.GroundSpeed);
    if (Choices.ConnectionType == 0) {
        Remote.Mru = 500;
        if (Ground) {
            Remote.SpeedInMax = Ground->InMax;
            Remote.SpeedOutMax = Ground->OutMax;
        }
        return;
    }
    // Every other connection type, a typed-over one included, is a satellite connection.
    Remote.Mru = 1400;
    if (Ground) Remote.SpeedOutMax = Ground->SatelliteOutMax;
    if (const TSatelliteSpeed* Satellite = Row(SatelliteSpeeds, Choices.SatelliteSpeed)) {
        Remote.SpeedInMin = Satellite->InMin;
        Remote.SpeedInMax = Satellite->InMax;
    }
}

// The row of Table that Matches, or -1.
template <typename T, size_t N, typename TMatch>
int FindRow(const std::array<T, N>& Table, TMatch Matches) {
    for (size_t I = 0; I < N; ++I)
        if (Matches(Table[I])) return static_cast<int>(I);
    return -1;
}

std::shared_ptr<TLocalParams> MakeLocal(int32_t Port, int32_t ServiceInt) {
    auto Local = std::make_shared<TLocalParams>();
    Local->IsExternal = false;
    Local->Host = "127.0.0.1";
    Local->Port = Port;
    Local->ServiceInt = ServiceInt;
    return Local;
}

}  // namespace

int32_t FirstSetupPort(const std::string& PortText) {
    return TryStrToInt(PortText).value_or(DefaultPort);
}

TSetupChoices ChoicesFromConfig(const TConfig& Config) {
    TSetupChoices Choices;
    const int32_t Port = Config.Server.PortCount > 0 ? Config.Server.Ports[0] : DefaultPort;
    Choices.PortText = std::to_string(Port);
    if (Config.RemoteCount <= 0) return Choices;
    const TRemoteParams& Remote = Config.GetRemote(0);
    Choices.Login = Remote.Login;
    Choices.Passwd = Remote.Passwd;
    if (Remote.Mru == 500) {
        Choices.ConnectionType = 0;
        Choices.GroundSpeed = FindRow(GroundSpeeds, [&](const TGroundSpeed& Row) {
            return Row.InMax == Remote.SpeedInMax && Row.OutMax == Remote.SpeedOutMax;
        });
        return Choices;
    }
    const bool ProviderPort =
        FindRow(ProviderPorts, [&](int32_t Each) { return Each == Port; }) >= 0;
    Choices.ConnectionType = ProviderPort ? 2 : 1;
    Choices.GroundSpeed = FindRow(GroundSpeeds, [&](const TGroundSpeed& Row) {
        return Row.SatelliteOutMax == Remote.SpeedOutMax;
    });
    Choices.SatelliteSpeed = FindRow(SatelliteSpeeds, [&](const TSatelliteSpeed& Row) {
        return Row.InMin == Remote.SpeedInMin && Row.InMax == Remote.SpeedInMax;
    });
    return Choices;
}

std::optional<int32_t> UsablePort(const std::string& PortText) {
    const std::optional<int32_t> Port = TryStrToInt(PortText);
    if (!Port || *Port < 1 || *Port > 65535) return std::nullopt;
    return Port;
}

void ApplySetupChoices(TConfig& Config, const TSetupChoices& Choices) {
    // What is still as shown keeps the configuration's value, also one that no row gives.
    const TSetupChoices Shown = ChoicesFromConfig(Config);
    if (Choices.PortText != Shown.PortText) {
        if (Config.Server.PortCount < 1) Config.Server.PortCount = 1;
        Config.Server.Ports[0] = UsablePort(Choices.PortText).value_or(DefaultPort);
    }
    if (Config.RemoteCount <= 0) return;
    TRemoteParams& Remote = Config.GetRemote(0);
    Remote.Login = Choices.Login;
    Remote.Passwd = Choices.Passwd;
    if (Choices.ConnectionType != Shown.ConnectionType ||
        Choices.GroundSpeed != Shown.GroundSpeed ||
        Choices.SatelliteSpeed != Shown.SatelliteSpeed) {
        // The ranges' lower ends are the first-run dialog's too: none but the satellite rows'.
        Remote.SpeedInMin = 0;
        Remote.SpeedOutMin = 0;
        FillSpeeds(Remote, Choices);
    }
}

void FillFirstSetupConfig(TConfig& Config, const TSetupChoices& Choices,
                          const std::string& EuAddress) {
    auto Remote = std::make_unique<TRemoteParams>();

    TServerParams& Server = Config.Server;
    Server.Log = "client.log";
    Server.DataTimeout = 180;
    Server.Traffic = 600;
    Server.PortCount = 1;
    Server.Ports[0] = FirstSetupPort(Choices.PortText);

    Remote->Name = "nuvarohub";
    Remote->ServerHost = EuAddress;
    Remote->ServerPort = 1025;
    Remote->Login = Choices.Login;
    Remote->Passwd = Choices.Passwd;
    Remote->Mtu = 500;
    FillSpeeds(*Remote, Choices);

    Remote->AddLocal(MakeLocal(3128, 0));
    Remote->AddLocal(MakeLocal(1080, 2));
    // Ownership moves to Config here, so the remote must be complete by now; the local pointer is
    // null afterwards.
    Config.AddRemote(std::move(Remote));
}

}  // namespace nuvaro
