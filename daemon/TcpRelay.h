#pragma once

#include <string>

#include "daemon/Relay.h"

namespace nuvaro {

// A listener of an external service: every connection is relayed byte for byte to one fixed
// address.
class TTcpRelay final : public TRelay {
public:
    TTcpRelay(TDaemonContext& Context, asio::ip::tcp::socket UserSocket, std::string AccountLogin,
              std::string TargetHost, uint16_t TargetPort);
    void Start();

private:
    std::string Host;
    uint16_t Port;
};

}  // namespace nuvaro
