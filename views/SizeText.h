#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <optional>

namespace nuvaro {

// A unit of data sizes as the history shows them: binary multiples (1 KB = 1024 bytes), as the
// desktop's file managers on Windows count.
struct TSizeUnit {
    uint64_t Bytes = 1;
    QString Name;
};

// Sizes, shares and savings as the user reads them, in the locale's digits and translated units.
class TSizeText {
    Q_DECLARE_TR_FUNCTIONS(TSizeText)

public:
    // The largest unit from KB up in which Bytes is at least one (KB below that).
    static TSizeUnit UnitFor(uint64_t Bytes);
    // "3.2 GB", "10 GB", "512 B": one decimal below ten units, none when it is .0.
    static QString Size(uint64_t Bytes);
    // One decimal rounded down, so that it never says more than there is: "85.3 MB", "1.0 KB";
    // "512 B" and "0 B" below a KB.
    static QString SizeAtMost(uint64_t Bytes);
    // "4,194,304 bytes".
    static QString ExactBytes(uint64_t Bytes);
    // A size that may be negative (a saving that is a loss).
    static QString SignedSize(uint64_t Plus, uint64_t Minus);
    // "75.00 %", or a dash when there was no traffic.
    static QString Economy(std::optional<double> Percent);
    // A share rounded down, so that 100 % means used up: "32 %".
    static QString Share(uint64_t Part, uint64_t Whole);
    // A number of Unit with as many decimals as it needs, and the unit: "0.25 MB".
    static QString InUnit(double Value, const TSizeUnit& Unit);
};

}  // namespace nuvaro
