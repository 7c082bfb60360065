#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "history/History.h"
#include "support/TempDir.h"

namespace nuvaro::test {

// An accounting line of Date at Time with fields 3 to 6.
inline std::string AcctLine(const TDate& Date, const char* Time, int In, int Out, int RawIn,
                            int RawOut) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "[%02d/%02d/%02d %s] ACCT: c:s:%d:%d:%d:%d\n", Date.Day,
                  Date.Month, Date.Year % 100, Time, In, Out, RawIn, RawOut);
    return Text;
}

inline void AppendTo(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::app) << Bytes;
}

inline THistoryDay Sums(TDate Date, uint64_t In, uint64_t Out, uint64_t Raw, uint64_t Lines) {
    return {Date, In, Out, Raw, Lines};
}

}  // namespace nuvaro::test
