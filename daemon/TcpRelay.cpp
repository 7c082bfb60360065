/*
 * Connects a session to its fixed target, then starts the raw tunnel, or closes the session if
 * connecting fails.
 */
#include "daemon/TcpRelay.h"

namespace nuvaro {

TTcpRelay::TTcpRelay(TDaemonContext& Context, asio::ip::tcp::socket UserSocket,
                     std::string AccountLogin, std::string TargetHost, uint16_t TargetPort)
    : TRelay(Context, std::move(UserSocket), std::move(AccountLogin)),
      Host(std::move(TargetHost)),
      Port(TargetPort) {}

void TTcpRelay::Start() {
    // Self needs a shared_ptr to own the session already, so this cannot run from the constructor.
    ConnectOrigin(Host, Port, [Me = Self<TTcpRelay>()](std::error_code Error) {
        if (Error) {
            Me->Close();
            return;
        }
        Me->StartTunnel();
    });
}

}  // namespace nuvaro
