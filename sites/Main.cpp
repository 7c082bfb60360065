// nuvaro_sites: the stand-in balance endpoint and satellite-provider sites on 127.0.0.1.

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sites/Options.h"
#include "sites/Sites.h"

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    // This pass comes before the parsing, so "--help" works wherever it stands, even beside
    // options that would be refused.
    for (const auto& Arg : Args) {
        if (Arg == "--help") {
            std::cout << nuvaro::SitesUsage;
            return 0;
        }
    }
    nuvaro::TSitesOptions Options;
    try {
        Options = nuvaro::ParseSitesOptions(Args);
    } catch (const std::invalid_argument& Error) {
        std::cerr << "nuvaro_sites: " << Error.what() << '\n' << nuvaro::SitesUsage;
        return 2;
    }
    if (Options.CertFile.empty()) Options.CertFile = NUVARO_TEST_CA_DIR "/server.crt";
    if (Options.KeyFile.empty()) Options.KeyFile = NUVARO_TEST_CA_DIR "/server.key";

    // The servers' threads inherit this mask, so SIGTERM and SIGINT reach only sigwait below.
    sigset_t Stop;
    sigemptyset(&Stop);
    sigaddset(&Stop, SIGTERM);
    sigaddset(&Stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &Stop, nullptr);
    // Without this, writing to a connection the client has closed could end the process; now the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    nuvaro::TSites Sites(std::move(Options));
    try {
        // Binding comes before the line is printed, since free ports get their numbers only here.
        Sites.Bind();
    } catch (const std::exception& Error) {
        std::cerr << "nuvaro_sites: " << Error.what() << '\n';
        return 1;
    }
    Sites.Start();
    // endl flushes, so a program reading through a pipe gets the line while this one waits.
    std::cout << Sites.BasesLine() << std::endl;

    int Signal = 0;
    // A signal that arrived since the mask was set is still pending and is taken here.
    sigwait(&Stop, &Signal);
    Sites.Stop();
    return 0;
}
