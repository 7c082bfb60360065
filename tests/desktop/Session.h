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

// A headless sway, the tiling compositor, run as an unprivileged user (it refuses root) with a
// runtime folder of its own; its tree of windows is read over its IPC socket.
class TSway {
public:
    explicit TSway(const std::string& LogDir);
    TSway(const TSway&) = delete;
    TSway& operator=(const TSway&) = delete;
    ~TSway();

    // False where sway is not installed.
    static bool Available();
    // WAYLAND_DISPLAY for clients: the socket's absolute path.
    const std::string& Socket() const { return Socket_; }
    // The windows sway manages, as `swaymsg -t get_tree` prints them (JSON).
    std::string Tree() const;

private:
    std::unique_ptr<TTempDir> Runtime_;
    std::string Socket_;
    std::string Ipc_;
    TProcess Sway_;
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
