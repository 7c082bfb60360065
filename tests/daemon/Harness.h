#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builtin/Settings.h"

namespace nuvaro::test {

// Generous bounds for things that happen at once on an idle machine; never asserted as times.
inline constexpr auto StartBound = std::chrono::seconds(30);

// A port on 127.0.0.1 that was free a moment ago.
uint16_t FreePort();

// True once something accepts connections on 127.0.0.1:Port, false at the deadline.
bool WaitForPort(uint16_t Port, std::chrono::milliseconds Bound = StartBound);

// A fresh directory, removed with its contents.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    std::string File(const std::string& Name) const { return (Path / Name).string(); }
    void Write(const std::string& Name, const std::string& Bytes) const;
    std::string Read(const std::string& Name) const;

    std::filesystem::path Path;
};

// A child process, started in a directory with extra environment; its standard output comes
// through a pipe, its standard error goes to a file. Killed and reaped by its destructor.
class TChild {
public:
    TChild(const std::string& Program, const std::vector<std::string>& Args,
           const std::string& Directory, const std::map<std::string, std::string>& Env = {},
           const std::string& ErrFile = "/dev/null");
    ~TChild();
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return ProcessId; }
    // The next line of standard output, without its LF; empty at end of output or the deadline.
    std::string ReadLine(std::chrono::milliseconds Bound = StartBound);
    void Signal(int Number);
    // Waits for the end and returns the raw wait status.
    int Wait();
    // Waits up to Bound for the end: the raw wait status, or nothing while it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds Bound);

private:
    pid_t ProcessId = -1;
    int OutFd = -1;
    bool Reaped = false;
    std::string Pending;
};

// nuvaro_sites with the given options; Bases maps "balance" and each provider code to the base
// address it printed.
class TSitesProcess {
public:
    explicit TSitesProcess(const std::vector<std::string>& Args);
    std::string Base(const std::string& Site) const;
    // The port of a site's base address.
    uint16_t Port(const std::string& Site) const;

    TScratchDir Dir;
    TChild Child;
    std::map<std::string, std::string> Bases;
};

// The shell's settings with every provider site and the balance endpoint pointing at Sites.
TSettings SettingsFor(const TSitesProcess& Sites);

// The test CA's certificate for libcurl.
std::string CaBundle();

// Result of one transfer made with libcurl.
struct TFetch {
    int Code = -1;  // CURLcode
    long Status = 0;
    std::string Body;
    std::string Head;  // the response's head fields, as received
    long NewConnections = 0;
};

// What a transfer sends, built with chained setters.
struct TFetchOptions {
    std::string Proxy;  // host:port of an HTTP proxy, or empty
    std::string Method;
    std::string Body;  // a POST body when not empty (and no Method given)
    std::string UserPwd;
    std::vector<std::string> Headers;
    bool Follow = false;
    bool ChunkedUpload = false;  // send Body with Transfer-Encoding: chunked, in small pieces
    std::string CaFile = CaBundle();

    TFetchOptions& Via(std::string Value) {
        Proxy = std::move(Value);
        return *this;
    }
    TFetchOptions& WithMethod(std::string Value) {
        Method = std::move(Value);
        return *this;
    }
    TFetchOptions& Post(std::string Value) {
        Body = std::move(Value);
        return *this;
    }
    TFetchOptions& User(std::string Value) {
        UserPwd = std::move(Value);
        return *this;
    }
    TFetchOptions& Header(std::string Value) {
        Headers.push_back(std::move(Value));
        return *this;
    }
    TFetchOptions& Following() {
        Follow = true;
        return *this;
    }
    TFetchOptions& Chunked() {
        ChunkedUpload = true;
        return *this;
    }
    TFetchOptions& TrustOnly(std::string File) {
        CaFile = std::move(File);
        return *this;
    }
};

// One libcurl easy handle: connections and cookies live as long as it does.
class TCurl {
public:
    TCurl();
    ~TCurl();
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;

    TFetch Fetch(const std::string& Url, const TFetchOptions& Options = {});

private:
    void* Handle;
};

// A plain TCP connection to 127.0.0.1:Port.
class TRawConnection {
public:
    explicit TRawConnection(uint16_t Port);
    ~TRawConnection();
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    bool Connected() const { return Fd >= 0; }
    void Send(const std::string& Bytes);
    // What arrives until Size bytes have come in all, the peer closes or the deadline passes.
    std::string Read(size_t Size, std::chrono::milliseconds Bound = StartBound);
    // Everything until the peer closes (or the deadline).
    std::string ReadToEnd(std::chrono::milliseconds Bound = StartBound);

private:
    int Fd = -1;
};

// Sends Bytes on a new connection and returns everything read until the peer closes.
std::string RawExchange(uint16_t Port, const std::string& Bytes);

}  // namespace nuvaro::test
