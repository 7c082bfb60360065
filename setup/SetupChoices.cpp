/*
 * Translates the dialog's selections and texts into a configuration with fixed server values, one
 * remote and its two locals. FillFirstSetupConfig builds the remote, and FillSpeeds sets its
 * receive unit and speed limits from two tables indexed by the drop-down selections. A selection
 * outside its table leaves the matching limits as TRemoteParams constructs them.
 */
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
