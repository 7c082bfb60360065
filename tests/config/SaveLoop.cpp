// Saves one of two configurations over FILE, by turns, until it is killed: the victim of the
// tests that kill a save at a random moment.
#include <string>

#include "config/Config.h"

int main(int Argc, char** Argv) {
    if (Argc != 2) return 2;
    nuvaro::TConfig A;
    A.Server.Log = std::string(20000, 'a');
    nuvaro::TConfig B;
    B.Server.Log = std::string(60000, 'b');
    auto Ignore = [](const std::string&) {};
    for (unsigned I = 0;; ++I) ((I % 2) ? A : B).SaveToFile(Argv[1], Ignore);
}
