#include "tray/Sites.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tray/ShellRun.h"

namespace nuvaro {

namespace {

using namespace std::chrono_literals;

// curl for the test's own requests, never through a proxy of the environment.
TSpawn Curl(std::vector<std::string> Args) {
    // The 20 second limit is shorter than the 30 seconds the callers give RunCommand, so a stalled
    // transfer normally ends with curl's own exit code instead of a kill.
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/curl", "--silent", "--max-time", "20", "--cacert", TBuild::CaBundle()};
    Spawn.Argv.insert(Spawn.Argv.end(), Args.begin(), Args.end());
    // InheritedEnv drops variables with an empty value, so these entries unset the proxies.
    Spawn.Env = InheritedEnv({{"http_proxy", ""},
                              {"https_proxy", ""},
                              {"HTTP_PROXY", ""},
                              {"HTTPS_PROXY", ""},
                              {"ALL_PROXY", ""},
                              {"all_proxy", ""}});
    return Spawn;
}

}  // namespace

TSites::TSites(const std::string& LogDir, const std::string& Login, const std::string& Passwd,
               long long Balance)
    : LogDir_(LogDir) {
    TSpawn Spawn;
    Spawn.Argv = {TBuild::Sites(), "--account",
                  Login + ":" + Passwd + ":" + std::to_string(Balance)};
    for (const auto& Provider : kProviderBalances) {
        Spawn.Argv.push_back("--sat");
        Spawn.Argv.push_back(std::string(Provider.Code) + ":" + kSatLogin + ":" + kSatPasswd + ":" +
                             Provider.Balance);
    }
    Spawn.Argv.push_back("--russian");
    Spawn.Argv.push_back(kRussianSatGate);
    Spawn.Env = InheritedEnv({});
    const std::string Out = LogDir_ + "/sites.out";
    Spawn.StdoutPath = Out;
    Spawn.StderrPath = LogDir_ + "/sites.err";
    Server_ = TProcess(Spawn);

    // Once bound, the program prints one line: name=scheme://127.0.0.1:port for every site.
    std::string Line;
    // The line feed shows that the line is complete and not half written. An early exit of the
    // program also ends the wait, hence the second look for the line feed. If this throws, the
    // already built Server_ is destroyed and stops the child.
    if (!WaitUntil(
            [&] {
                Line = ReadFile(Out);
                return Line.find('\n') != std::string::npos || !Server_.Running();
            },
            30s) ||
        Line.find('\n') == std::string::npos)
        throw std::runtime_error("nuvaro_sites did not report its ports: " +
                                 ReadFile(LogDir_ + "/sites.err"));
    std::istringstream Words(Line.substr(0, Line.find('\n')));
    std::string Word;
    while (Words >> Word) {
        auto Eq = Word.find('=');
        if (Eq != std::string::npos) Bases_[Word.substr(0, Eq)] = Word.substr(Eq + 1);
    }
    if (Bases_.count("balance") == 0) throw std::runtime_error("nuvaro_sites printed: " + Line);
}

// Throws std::out_of_range if the program reported no address for one of the provider codes.
TEnv TSites::SettingsEnv() const {
    TEnv Env{{"NUVARO_BALANCE_URL", Bases_.at("balance")}};
    for (const auto& Provider : kProviderBalances)
        Env[std::string("NUVARO_SITE_") + Provider.Code] = Bases_.at(Provider.Code);
    return Env;
}

std::map<std::string, std::string> TSites::LastSpeed(const std::string& Code) const {
    std::map<std::string, std::string> Record;
    // With --fail an HTTP error gives a non-zero exit code, so it yields an empty record instead
    // of a parsed error page.
    TRunResult R = RunCommand(Curl({"--fail", Bases_.at(Code) + "/last-speed"}), 30s);
    if (R.ExitCode != 0) return Record;
    std::istringstream Lines(R.Out);
    std::string Line;
    while (std::getline(Lines, Line)) {
        auto Eq = Line.find('=');
        if (Eq != std::string::npos) Record[Line.substr(0, Eq)] = Line.substr(Eq + 1);
    }
    return Record;
}

bool TSites::SetBalance(const std::string& Site, const std::string& Login,
                        const std::string& Balance) const {
    return RunCommand(Curl({"--fail", "--output", "/dev/null", "--data",
                            "login=" + Login + "&balance=" + Balance,
                            Bases_.at(Site) + "/stand-in/balance"}),
                      30s)
               .ExitCode == 0;
}

int TSites::Asked(const std::string& Site) const {
    const TRunResult R = RunCommand(Curl({"--fail", Bases_.at(Site) + "/stand-in/asked"}), 30s);
    return R.ExitCode == 0 ? std::atoi(R.Out.c_str()) : -1;
}

// There is no --fail here: an HTTP error status still counts as an answer. Path is appended as it
// stands and needs its leading slash.
bool TSites::FetchThroughProxy(int ProxyPort, const std::string& Path) const {
    return RunCommand(
               Curl({"--output", "/dev/null", "--proxy",
                     "http://127.0.0.1:" + std::to_string(ProxyPort), Bases_.at("balance") + Path}),
               30s)
               .ExitCode == 0;
}

}  // namespace nuvaro
