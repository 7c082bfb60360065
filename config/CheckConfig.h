#pragma once

#include <string>
#include <vector>

namespace nuvaro {

// What reading a file as start-up does and what saving it would write, without writing anything.
struct TCheckResult {
    bool Ok = false;
    std::string Error;                  // the reader's message when Ok is false
    std::string FileText;               // the exact bytes a save would write
    std::vector<std::string> Messages;  // the writer's messages, in order
};

TCheckResult CheckConfigFile(const std::string& FileName);

}  // namespace nuvaro
