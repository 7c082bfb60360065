// A stand-in for the daemon in the shell's process tests. It takes no arguments, so its behaviour
// comes from the environment: NUVARO_FAKE_DAEMON = "run" (until killed, the default), "exit" (ends
// at once) or "ignore-term" (runs and ignores SIGTERM). It first writes what the tests check to
// NUVARO_FAKE_DAEMON_RECORD (default ./fake_daemon.record), replacing the file in one step.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Link(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::read_symlink(Path, Error).string();
}

std::string OpenFds() {
    std::string List;
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::string Fd = Entry.path().filename().string();
        // The listing's own descriptor points at the directory being read.
        if (Link(Entry.path().string()).rfind("/proc/", 0) == 0) continue;
        List += (List.empty() ? "" : ",") + Fd;
    }
    return List;
}

}  // namespace

int main(int Argc, char**) {
    const char* ModeText = std::getenv("NUVARO_FAKE_DAEMON");
    const std::string Mode = ModeText ? ModeText : "run";
    const char* RecordText = std::getenv("NUVARO_FAKE_DAEMON_RECORD");
    const std::string Record = RecordText ? RecordText : "./fake_daemon.record";

    errno = 0;
    const int Nice = getpriority(PRIO_PROCESS, 0);
    const std::string Fds = OpenFds();  // before the record itself is opened
    {
        std::ofstream Out(Record + ".tmp");
        Out << "pid=" << getpid() << "\nppid=" << getppid()
            << "\ncwd=" << std::filesystem::current_path().string() << "\nargc=" << Argc
            << "\nnice=" << Nice << "\nmode=" << Mode << "\nfds=" << Fds
            << "\nstdin=" << Link("/proc/self/fd/0") << "\nstdout=" << Link("/proc/self/fd/1")
            << "\nstderr=" << Link("/proc/self/fd/2") << "\n";
    }
    std::filesystem::rename(Record + ".tmp", Record);

    if (Mode == "exit") return 0;
    if (Mode == "ignore-term") signal(SIGTERM, SIG_IGN);
    for (;;) pause();
}
