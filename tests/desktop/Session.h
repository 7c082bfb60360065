#pragma once

#include <memory>
#include <string>

#include "tray/Process.h"

namespace nuvaro {

// A private D-Bus session bus (dbus-daemon with a configuration of its own: no activatable
// services, a socket in a private folder), stopped by process id.
class TSessionBus {
public:
    explicit TSessionBus(const std::string& LogDir);
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;
    ~TSessionBus();

    const std::string& Address() const { return Address_; }

private:
    std::unique_ptr<TTempDir> Dir_;
    std::string Address_;
    TProcess Daemon_;
};

// A headless Wayland compositor (weston) with a private runtime folder.
class TWeston {
public:
    explicit TWeston(const std::string& LogDir);
    TWeston(const TWeston&) = delete;
    TWeston& operator=(const TWeston&) = delete;
    ~TWeston();

    // WAYLAND_DISPLAY for clients: the socket's absolute path.
    const std::string& Socket() const { return Socket_; }

private:
    std::unique_ptr<TTempDir> Runtime_;
    std::string Socket_;
    TProcess Weston_;
};

// The test's StatusNotifier watcher and host (sni_watcher) on a bus.
class TTrayHost {
public:
    TTrayHost(const std::string& BusAddress, const std::string& LogDir);
    TTrayHost(const TTrayHost&) = delete;
    TTrayHost& operator=(const TTrayHost&) = delete;
    ~TTrayHost() = default;

    void Start();
    void Stop() { Watcher_.Stop(); }

private:
    std::string BusAddress_;
    std::string LogDir_;
    TProcess Watcher_;
};

}  // namespace nuvaro
