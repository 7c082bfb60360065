/*
 * Starts and ends child processes for the tests and probes the system around them through /proc,
 * sockets and files. Long-lived children and commands run to their end share one fork path, which
 * prepares the child's strings first and then execs. A long-lived child is polled with a
 * non-blocking waitpid, and its first successful reap is remembered, because after it the process
 * id may belong to another process. Signals are therefore sent only after a check that the child
 * still runs.
 */
#include "tray/Process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace nuvaro {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEnv InheritedEnv(const TEnv& Overrides) {
    TEnv Env;
    for (char** Entry = environ; *Entry != nullptr; ++Entry) {
        std::string Text(*Entry);
        // Only the first '=' separates: A=b=c gives the name A and the value b=c.
        auto Eq = Text.find('=');
        if (Eq != std::string::npos) Env[Text.substr(0, Eq)] = Text.substr(Eq + 1);
    }
    for (const auto& [Name, Value] : Overrides) {
        if (Value.empty())
            Env.erase(Name);
        else
            Env[Name] = Value;
    }
    return Env;
}

namespace {

// Everything the child needs, prepared before fork so that the child only calls async-signal-safe
// functions.
struct TPrepared {
    // Envp points into these strings, and Argv into those of the TSpawn, so both must outlive the
    // exec. EnvText is filled completely before the first pointer is taken, because a growing
    // vector moves its strings.
    std::vector<std::string> EnvText;
    std::vector<char*> Argv;
    std::vector<char*> Envp;

    explicit TPrepared(const TSpawn& Spawn) {
        // The child gets exactly this environment; nothing of the test's own is added unless the
        // caller built Env with InheritedEnv.
        for (const auto& [Name, Value] : Spawn.Env) EnvText.push_back(Name + "=" + Value);
        for (const auto& Arg : Spawn.Argv) Argv.push_back(const_cast<char*>(Arg.c_str()));
        Argv.push_back(nullptr);
        for (auto& Text : EnvText) Envp.push_back(Text.data());
        Envp.push_back(nullptr);
    }
};

[[noreturn]] void ExecChild(const TSpawn& Spawn, const TPrepared& P, int OutFd, int ErrFd) {
    // A child of a test that died must not linger: it follows its parent.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    // dup2 leaves close-on-exec off on the new descriptor, so 0, 1 and 2 survive the exec while
    // the O_CLOEXEC originals close.
    dup2(OutFd >= 0 ? OutFd : Null, 1);
    dup2(ErrFd >= 0 ? ErrFd : Null, 2);
    // Clears close-on-exec in the child's descriptor table only; the parent's flag stays as it
    // was.
    if (Spawn.PassFd >= 0) fcntl(Spawn.PassFd, F_SETFD, 0);
    if (!Spawn.WorkDir.empty() && chdir(Spawn.WorkDir.c_str()) != 0) _exit(126);
    // execve does no PATH search, so Argv[0] has to be a path. It returns only on failure, which
    // the parent sees as exit code 127, or 126 for the working directory above. _exit leaves out
    // the exit handlers and stream buffers copied from the parent.
    execve(P.Argv[0], P.Argv.data(), P.Envp.data());
    _exit(127);
}

int OpenOutput(const std::string& Path) {
    if (Path.empty()) return -1;
    // Appending keeps what an earlier run wrote, and lets both outputs name the same file without
    // overwriting each other.
    int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (Fd < 0) throw std::runtime_error("cannot open " + Path + ": " + std::strerror(errno));
    return Fd;
}

pid_t Fork(const TSpawn& Spawn, int OutFd, int ErrFd) {
    if (Spawn.Argv.empty()) throw std::invalid_argument("no program to start");
    // Built before the fork because it allocates: in the child of a multi-threaded process, the
    // heap lock could be held by a thread that does not exist there.
    TPrepared P(Spawn);
    pid_t Pid = fork();
    if (Pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (Pid == 0) ExecChild(Spawn, P, OutFd, ErrFd);
    return Pid;
}

}  // namespace

TProcess::TProcess(const TSpawn& Spawn) {
    int OutFd = OpenOutput(Spawn.StdoutPath);
    int ErrFd = OpenOutput(Spawn.StderrPath);
    Pid_ = Fork(Spawn, OutFd, ErrFd);
    if (OutFd >= 0) close(OutFd);
    if (ErrFd >= 0) close(ErrFd);
}

TProcess::TProcess(TProcess&& Other) noexcept
    : Pid_(Other.Pid_), Reaped_(Other.Reaped_), Status_(Other.Status_) {
    // Without a process id the emptied object's destructor finds nothing running and leaves the
    // child to its new owner.
    Other.Pid_ = -1;
}

TProcess& TProcess::operator=(TProcess&& Other) noexcept {
    if (this != &Other) {
        // The child held so far is ended before its id is overwritten, as nothing could reap it
        // afterwards. The self-assignment check keeps this from ending the very child being
        // assigned.
        Stop();
        Pid_ = Other.Pid_;
        Reaped_ = Other.Reaped_;
        Status_ = Other.Status_;
        Other.Pid_ = -1;
    }
    return *this;
}

TProcess::~TProcess() {
    Stop();
}

bool TProcess::Running() {
    if (Pid_ <= 0 || Reaped_) return false;
    int S = 0;
    // Gives 0 while the child runs, its id once it has ended, and -1 on an error, which counts as
    // not running.
    pid_t R = waitpid(Pid_, &S, WNOHANG);
    if (R == Pid_) {
        Reaped_ = true;
        Status_ = S;
        return false;
    }
    return R == 0;
}

bool TProcess::WaitExit(std::chrono::milliseconds Limit) {
    auto Deadline = Clock::now() + Limit;
    // The state is checked before the deadline, so even a Limit of 0 notices a child that has
    // already ended.
    while (Running()) {
        if (Clock::now() >= Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void TProcess::Stop(std::chrono::milliseconds Grace) {
    if (!Running()) return;
    kill(Pid_, SIGTERM);
    if (WaitExit(Grace)) return;
    Kill();
}

void TProcess::Kill() {
    if (!Running()) return;
    kill(Pid_, SIGKILL);
    int S = 0;
    // Blocks until the child is gone; SIGKILL can be neither caught nor ignored.
    if (waitpid(Pid_, &S, 0) == Pid_) {
        Reaped_ = true;
        Status_ = S;
    }
}

TRunResult RunCommand(const TSpawn& Spawn, std::chrono::milliseconds Limit) {
    int Out[2];
    int Err[2];
    if (pipe2(Out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(Err, O_CLOEXEC) != 0) {
        close(Out[0]);
        close(Out[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_t Pid = Fork(Spawn, Out[1], Err[1]);
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(Out[1]);
    close(Err[1]);

    TRunResult Result;
    auto Deadline = Clock::now() + Limit;
    pollfd Fds[2] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}};
    std::string* Sinks[2] = {&Result.Out, &Result.Err};
    int Open = 2;
    bool TimedOut = false;
    // Both pipes are read side by side, so a child that fills one of them is not stuck while the
    // parent waits on the other. The loop ends when both are closed or the limit has passed.
    while (Open > 0) {
        auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
        // Caught before poll, for which a negative timeout means waiting without limit.
        if (Left.count() <= 0) {
            TimedOut = true;
            break;
        }
        if (poll(Fds, 2, static_cast<int>(Left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up can arrive without POLLIN, so any event leads to a read, which then
            // returns 0.
            if (Fds[i].fd < 0 || Fds[i].revents == 0) continue;
            char Buf[4096];
            ssize_t N = read(Fds[i].fd, Buf, sizeof Buf);
            if (N > 0) {
                Sinks[i]->append(Buf, static_cast<size_t>(N));
            } else if (N == 0 || errno != EINTR) {
                close(Fds[i].fd);
                // poll skips entries with a negative descriptor.
                Fds[i].fd = -1;
                --Open;
            }
        }
    }
    for (auto& F : Fds)
        if (F.fd >= 0) close(F.fd);
    if (TimedOut) kill(Pid, SIGKILL);
    int S = 0;
    waitpid(Pid, &S, 0);
    // A child ended by a signal keeps the default -1, as does one that ran out of time.
    if (!TimedOut && WIFEXITED(S)) Result.ExitCode = WEXITSTATUS(S);
    return Result;
}

bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Limit) {
    auto Deadline = Clock::now() + Limit;
    while (true) {
        // Tried at least once, whatever the Limit; a slow Condition can stretch the whole wait
        // beyond it.
        if (Condition()) return true;
        if (Clock::now() >= Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

namespace {

sockaddr_in Loopback(int Port) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return A;
}

}  // namespace

int FreePort() {
    int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in A = Loopback(0);
    socklen_t Len = sizeof A;
    // Binding to port 0 lets the kernel choose, and getsockname puts its choice into A.
    if (bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 ||
        getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Len) != 0) {
        close(Fd);
        throw std::runtime_error("cannot bind a free port");
    }
    close(Fd);
    return ntohs(A.sin_port);
}

bool PortAccepts(int Port) {
    int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return false;
    sockaddr_in A = Loopback(Port);
    // This is a real connection, closed without a byte sent, and the server may notice it. The
    // kernel completes it from the listen backlog, so success does not show that the program has
    // called accept.
    bool Ok = connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
    close(Fd);
    return Ok;
}

namespace {

// The state letter and parent id from /proc/<pid>/stat; false when the process is gone.
bool ReadStat(pid_t Pid, char& State, pid_t& Parent) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    if (!std::getline(In, Line)) return false;
    // The command name stands in parentheses and may itself contain spaces or ')', so parsing
    // starts after the last one: "42 (a) b) S 7" gives state S and parent 7.
    auto Close = Line.rfind(')');
    if (Close == std::string::npos) return false;
    std::istringstream Rest(Line.substr(Close + 1));
    long P = 0;
    if (!(Rest >> State >> P)) return false;
    Parent = static_cast<pid_t>(P);
    return true;
}

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t Parent) {
    std::vector<pid_t> Children;
    std::error_code Ec;
    for (const auto& Entry : fs::directory_iterator("/proc", Ec)) {
        const std::string Name = Entry.path().filename().string();
        if (Name.empty() || Name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t Pid = static_cast<pid_t>(std::stol(Name));
        char State = 0;
        pid_t P = 0;
        // A process can vanish between the listing and this read; ReadStat then fails and it is
        // left out.
        if (ReadStat(Pid, State, P) && P == Parent && State != 'Z') Children.push_back(Pid);
    }
    return Children;
}

bool ProcessAlive(pid_t Pid) {
    char State = 0;
    pid_t P = 0;
    return ReadStat(Pid, State, P) && State != 'Z';
}

bool UnixSocketAccepts(const std::string& Path) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // The terminating zero has to fit too; a longer path is reported as not accepting rather than
    // cut short.
    if (Path.size() >= sizeof Address.sun_path) return false;
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return false;
    const bool Ok = connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
    close(Fd);
    return Ok;
}

std::string ProcessExe(pid_t Pid) {
    std::error_code Ec;
    auto Target = fs::read_symlink("/proc/" + std::to_string(Pid) + "/exe", Ec);
    return Ec ? std::string() : Target.string();
}

// A file that cannot be opened reads as empty text, so callers can poll for one that does not
// exist yet.
std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

void WriteFile(const std::string& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Text;
    if (!Out) throw std::runtime_error("cannot write " + Path);
}

void AppendFile(const std::string& Path, const std::string& Text) {
    // One write on a file opened for appending, as the daemon writes its log.
    int Fd = open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) throw std::runtime_error("cannot open " + Path);
    ssize_t N = write(Fd, Text.data(), Text.size());
    close(Fd);
    if (N != static_cast<ssize_t>(Text.size())) throw std::runtime_error("short write to " + Path);
}

TTempDir::TTempDir(const std::string& Prefix) {
    std::string Pattern = (fs::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so Pattern holds the real name afterwards.
    if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path_ = Pattern;
}

TTempDir::~TTempDir() {
    std::error_code Ec;
    // The error_code form reports a failed removal through Ec, which is ignored, so that the
    // destructor does not throw over it.
    fs::remove_all(Path_, Ec);
}

}  // namespace nuvaro
