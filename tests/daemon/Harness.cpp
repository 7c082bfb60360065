/*
 * Gives tests their child processes, scratch files and HTTP or raw TCP clients. Timed waits fix
 * one absolute deadline at the start and spend what is left of it in each step, so many small
 * reads cannot stretch the bound. The classes own a directory, process, descriptor or curl handle
 * and release it in their destructors. TSitesProcess joins a directory and a child, reads the
 * addresses the child prints, and SettingsFor turns those into settings.
 */
#include "tests/daemon/Harness.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace nuvaro::test {

namespace {

using TClock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t Port) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(Port);
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
}

// Returns a connected descriptor that the caller must close, or -1. SOCK_CLOEXEC keeps the socket
// out of programs started by TChild; an inherited copy would hold the connection open after this
// process closed its own.
int ConnectTo(uint16_t Port) {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in Address = Loopback(Port);
    if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

// Never negative, because poll takes a negative timeout as "wait for ever". The cast cuts
// fractions, so with 0.9 ms left the result is 0 and poll only looks without waiting.
int MillisecondsLeft(TClock::time_point Deadline) {
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    return Left > 0 ? static_cast<int>(Left) : 0;
}

// libcurl aborts the transfer when a callback returns a different count than it was given, so the
// full size goes back. Serves both the body and the head in Fetch.
size_t Collect(char* Data, size_t Size, size_t Count, void* Target) {
    static_cast<std::string*>(Target)->append(Data, Size * Count);
    return Size * Count;
}

// Read position in a body that the caller keeps alive for the whole transfer; nothing is copied
// here.
struct TUpload {
    const std::string* Body;
    size_t At = 0;
};

// Hands the body out in pieces of at most 700 bytes, so that a chunked upload has many chunks.
size_t Supply(char* Data, size_t Size, size_t Count, void* Source) {
    auto* Upload = static_cast<TUpload*>(Source);
    // A 1500-byte body goes out as 700, 700 and 100 bytes; the next call yields 0, which tells
    // libcurl that the upload is over.
    const size_t Piece = std::min({Size * Count, Upload->Body->size() - Upload->At, size_t{700}});
    std::memcpy(Data, Upload->Body->data() + Upload->At, Piece);
    Upload->At += Piece;
    return Piece;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// released before the return and not reserved, so it is best bound soon.
uint16_t FreePort() {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address = Loopback(0);
    socklen_t Size = sizeof Address;
    if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 ||
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
        ::close(Fd);
        throw std::runtime_error("no free port");
    }
    ::close(Fd);
    return ntohs(Address.sin_port);
}

// Each probe is a real connection that is closed at once, so a server that numbers its connections
// counts the successful one too. With a bound of zero no attempt is made.
bool WaitForPort(uint16_t Port, std::chrono::milliseconds Bound) {
    const auto Deadline = TClock::now() + Bound;
    while (TClock::now() < Deadline) {
        const int Fd = ConnectTo(Port);
        if (Fd >= 0) {
            ::close(Fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TScratchDir::TScratchDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "nuvaro-standin-XXXXXX");
    // mkdtemp replaces the six X in place, which is why Pattern must be a writable string and is
    // read only afterwards.
    if (::mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path = Pattern;
}

TScratchDir::~TScratchDir() {
    std::error_code Ignored;
    // The overload with an error code reports failures without throwing filesystem errors, which
    // must not leave a destructor.
    std::filesystem::remove_all(Path, Ignored);
}

void TScratchDir::Write(const std::string& Name, const std::string& Bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so a child started
    // next finds the complete file.
    std::ofstream(File(Name), std::ios::binary) << Bytes;
}

std::string TScratchDir::Read(const std::string& Name) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream In(File(Name), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TChild::TChild(const std::string& Program, const std::vector<std::string>& Args,
               const std::string& Directory, const std::map<std::string, std::string>& Env,
               const std::string& ErrFile) {
    // Everything the child needs is built before fork; after it only exec-safe calls run.
    std::vector<std::string> Words{Program};
    Words.insert(Words.end(), Args.begin(), Args.end());
    // Argv points into the strings of Words, so Words must not grow or change from here on; the
    // same holds for Envp and Vars.
    std::vector<char*> Argv;
    for (auto& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    std::vector<std::string> Vars;
    for (char** Var = environ; *Var != nullptr; ++Var) {
        const std::string Entry(*Var);
        // Inherited variables that Env also names are left out, so the child sees one value: with
        // A=1 inherited and Env holding A as 2, only A=2 is passed.
        if (!Env.count(Entry.substr(0, Entry.find('=')))) Vars.push_back(Entry);
    }
    for (const auto& [Name, Value] : Env) Vars.push_back(Name + "=" + Value);
    std::vector<char*> Envp;
    for (auto& Var : Vars) Envp.push_back(Var.data());
    Envp.push_back(nullptr);

    int Pipe[2];
    // All descriptors opened here close on exec, while the dup2 copies on 0, 1 and 2 stay open.
    // The parent also closes its write end after the fork, otherwise ReadLine would never see the
    // end of output.
    if (::pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int ErrFd = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int NullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ProcessId = ::fork();
    if (ProcessId == 0) {
        ::dup2(NullFd, 0);
        ::dup2(Pipe[1], 1);
        ::dup2(ErrFd, 2);
        // execve searches no PATH, and a relative Program is resolved after the chdir. It returns
        // only on failure, so a bad directory and a bad program both end as exit code 127. _exit
        // avoids running the parent's exit handlers and flushing its copied stdio buffers.
        if (::chdir(Directory.c_str()) == 0) ::execve(Program.c_str(), Argv.data(), Envp.data());
        ::_exit(127);
    }
    ::close(Pipe[1]);
    ::close(ErrFd);
    ::close(NullFd);
    OutFd = Pipe[0];
    if (ProcessId < 0) throw std::runtime_error("fork failed");
}

TChild::~TChild() {
    // Once reaped, the process id may belong to another process, so it must not be signalled
    // again. SIGKILL cannot be caught, so the wait that follows needs no bound.
    if (!Reaped) {
        ::kill(ProcessId, SIGKILL);
        ::waitpid(ProcessId, nullptr, 0);
    }
    ::close(OutFd);
}

// Bytes behind the LF stay in Pending for the next call: "a=1\nb" returns "a=1" and keeps "b". An
// unfinished line survives a timeout in the same way. An empty line in the output looks the same
// as a timeout.
std::string TChild::ReadLine(std::chrono::milliseconds Bound) {
    const auto Deadline = TClock::now() + Bound;
    for (;;) {
        const size_t End = Pending.find('\n');
        if (End != std::string::npos) {
            std::string Line = Pending.substr(0, End);
            Pending.erase(0, End + 1);
            return Line;
        }
        pollfd Poll{OutFd, POLLIN, 0};
        if (::poll(&Poll, 1, MillisecondsLeft(Deadline)) <= 0) return {};
        char Buffer[4096];
        const ssize_t Size = ::read(OutFd, Buffer, sizeof Buffer);
        if (Size <= 0) return {};
        Pending.append(Buffer, static_cast<size_t>(Size));
    }
}

void TChild::Signal(int Number) {
    if (!Reaped) ::kill(ProcessId, Number);
}

int TChild::Wait() {
    int Status = 0;
    ::waitpid(ProcessId, &Status, 0);
    Reaped = true;
    return Status;
}

// waitpid has no timeout, so this polls every 10 ms; WNOHANG gives 0 while the child runs. After a
// timeout Reaped stays false, and the destructor still kills the child.
std::optional<int> TChild::WaitFor(std::chrono::milliseconds Bound) {
    const auto Deadline = TClock::now() + Bound;
    int Status = 0;
    while (::waitpid(ProcessId, &Status, WNOHANG) == 0) {
        if (TClock::now() > Deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Reaped = true;
    return Status;
}

// Dir is declared before Child, so the directory exists when the process starts and is removed
// only after the process has been killed and reaped.
TSitesProcess::TSitesProcess(const std::vector<std::string>& Args)
    : Child(NUVARO_SITES_BIN, Args, Dir.Path.string(), {}, Dir.File("stderr.txt")) {
    std::istringstream Line(Child.ReadLine());
    std::string Word;
    // The one line holds name=address words separated by blanks. Splitting at the first '=' lets
    // an address contain further ones.
    while (Line >> Word) {
        const size_t Equals = Word.find('=');
        Bases[Word.substr(0, Equals)] = Word.substr(Equals + 1);
    }
    // An early exit, a failed exec and a passed deadline all give an empty line, so the child's
    // standard error goes into the message to tell them apart.
    if (Bases.empty())
        throw std::runtime_error("nuvaro_sites printed no bases: " + Dir.Read("stderr.txt"));
}

std::string TSitesProcess::Base(const std::string& Site) const {
    return Bases.at(Site);
}

uint16_t TSitesProcess::Port(const std::string& Site) const {
    const std::string& Url = Bases.at(Site);
    return static_cast<uint16_t>(std::stoi(Url.substr(Url.rfind(':') + 1)));
}

TSettings SettingsFor(const TSitesProcess& Sites) {
    std::map<std::string, std::string> Values;
    for (const auto& [Site, Base] : Sites.Bases) {
        Values[Site == "balance" ? "NUVARO_BALANCE_URL" : "NUVARO_SITE_" + Site] = Base;
    }
    // Takes the place of an environment lookup: names not in Values yield null, whatever the real
    // environment holds. The pointers belong to Values and end with this function.
    return LoadSettings([&Values](const char* Name) -> const char* {
        const auto Found = Values.find(Name);
        return Found == Values.end() ? nullptr : Found->second.c_str();
    });
}

std::string CaBundle() {
    return NUVARO_TEST_CA_DIR "/curl-ca-bundle.crt";
}

TCurl::TCurl() : Handle(curl_easy_init()) {
    // Set once: every setting of it adds to the handle's list of cookie files.
    curl_easy_setopt(static_cast<CURL*>(Handle), CURLOPT_COOKIEFILE, "");
}

TCurl::~TCurl() {
    curl_easy_cleanup(static_cast<CURL*>(Handle));
}

TFetch TCurl::Fetch(const std::string& Url, const TFetchOptions& Options) {
    // Every option a transfer uses is set anew, so nothing of an earlier one carries over.
    auto* Curl = static_cast<CURL*>(Handle);
    curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, nullptr);
    // With -1 libcurl measures a body by strlen; the explicit size set further down lets a body
    // contain zero bytes.
    curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE, -1L);
    curl_easy_setopt(Curl, CURLOPT_CUSTOMREQUEST, nullptr);
    // Also switches off the NOBODY setting that an earlier HEAD left on the handle.
    curl_easy_setopt(Curl, CURLOPT_HTTPGET, 1L);  // last: setting a body makes a POST
    curl_easy_setopt(Curl, CURLOPT_USERPWD, nullptr);
    TFetch Result;
    TUpload Upload{&Options.Body};
    curl_slist* Headers = nullptr;
    for (const auto& Header : Options.Headers) Headers = curl_slist_append(Headers, Header.c_str());
    // Makes a POST even when Body is empty. With no POSTFIELDS set, libcurl asks Supply for the
    // data.
    if (Options.ChunkedUpload) {
        Headers = curl_slist_append(Headers, "Transfer-Encoding: chunked");
        curl_easy_setopt(Curl, CURLOPT_POST, 1L);
        curl_easy_setopt(Curl, CURLOPT_READFUNCTION, Supply);
        curl_easy_setopt(Curl, CURLOPT_READDATA, &Upload);
    } else if (!Options.Body.empty()) {
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(Options.Body.size()));
        // libcurl keeps only the pointer, so Options.Body has to live until the transfer has been
        // performed.
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, Options.Body.c_str());
    }
    curl_easy_setopt(Curl, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(Curl, CURLOPT_PROXY, Options.Proxy.c_str());
    curl_easy_setopt(Curl, CURLOPT_CAINFO, Options.CaFile.c_str());
    curl_easy_setopt(Curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(Curl, CURLOPT_FOLLOWLOCATION, Options.Follow ? 1L : 0L);
    // Null when there are no headers, which also drops the handle's pointer to the list freed
    // after the previous transfer.
    curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, Headers);
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Result.Body);
    // Called for each response of the transfer, so after a followed redirect Head holds several
    // heads in a row.
    curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, Collect);
    curl_easy_setopt(Curl, CURLOPT_HEADERDATA, &Result.Head);
    if (!Options.UserPwd.empty()) curl_easy_setopt(Curl, CURLOPT_USERPWD, Options.UserPwd.c_str());
    if (Options.Method == "HEAD") {
        // NOBODY rather than a custom method, because libcurl would otherwise wait for the body
        // announced by Content-Length.
        curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
    } else if (!Options.Method.empty()) {
        // Replaces only the method word; a body set above is still sent.
        curl_easy_setopt(Curl, CURLOPT_CUSTOMREQUEST, Options.Method.c_str());
    }
    Result.Code = curl_easy_perform(Curl);
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Result.Status);
    // 0 means that the transfer reused an open connection.
    curl_easy_getinfo(Curl, CURLINFO_NUM_CONNECTS, &Result.NewConnections);
    curl_slist_free_all(Headers);
    return Result;
}

// A failed connect leaves Fd at -1, which turns Send and Read into no-ops; Connected tells the
// difference.
TRawConnection::TRawConnection(uint16_t Port) : Fd(ConnectTo(Port)) {}

TRawConnection::~TRawConnection() {
    if (Fd >= 0) ::close(Fd);
}

void TRawConnection::Send(const std::string& Bytes) {
    size_t Sent = 0;
    while (Fd >= 0 && Sent < Bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the test process.
        const ssize_t Size = ::send(Fd, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
        if (Size <= 0) break;
        Sent += static_cast<size_t>(Size);
    }
}

std::string TRawConnection::Read(size_t Size, std::chrono::milliseconds Bound) {
    const auto Deadline = TClock::now() + Bound;
    std::string Answer;
    while (Fd >= 0 && Answer.size() < Size) {
        pollfd Poll{Fd, POLLIN, 0};
        if (::poll(&Poll, 1, MillisecondsLeft(Deadline)) <= 0) break;
        char Buffer[16384];
        // Never takes more than was asked for, so later bytes stay in the socket for the next
        // Read. For 20000 bytes the first call asks for 16384 at most.
        const ssize_t Got = ::recv(Fd, Buffer, std::min(sizeof Buffer, Size - Answer.size()), 0);
        if (Got <= 0) break;
        Answer.append(Buffer, static_cast<size_t>(Got));
    }
    return Answer;
}

std::string TRawConnection::ReadToEnd(std::chrono::milliseconds Bound) {
    // npos is the largest size_t, so the size limit never ends the read.
    return Read(std::string::npos, Bound);
}

// The sending side stays open, so a peer that keeps the connection alive holds this up for the
// whole StartBound; Bytes should ask for a close.
std::string RawExchange(uint16_t Port, const std::string& Bytes) {
    TRawConnection Connection(Port);
    Connection.Send(Bytes);
    return Connection.ReadToEnd();
}

}  // namespace nuvaro::test
