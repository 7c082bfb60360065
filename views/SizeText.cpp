/*
 * Formats byte counts, shares and savings in the current locale. UnitFor chooses the unit for Size
 * and SizeAtMost, which differ in rounding: Size goes to the nearest digit shown, SizeAtMost
 * always down. Nothing is kept between calls.
 */
#include "views/SizeText.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace nuvaro {

namespace {

constexpr uint64_t KiB = 1024;

}  // namespace

TSizeUnit TSizeText::UnitFor(uint64_t Bytes) {
    // Built on each call, so that the names follow the language now installed.
    const std::array<TSizeUnit, 4> Units{{{KiB, tr("KB")},
                                          {KiB * KiB, tr("MB")},
                                          {KiB * KiB * KiB, tr("GB")},
                                          {KiB * KiB * KiB * KiB, tr("TB")}}};
    TSizeUnit Chosen = Units.front();
    // The units ascend, so the last one that fits wins; below 1024 bytes none does and KB stays.
    for (const TSizeUnit& Unit : Units) {
        if (Bytes >= Unit.Bytes) Chosen = Unit;
    }
    return Chosen;
}

QString TSizeText::Size(uint64_t Bytes) {
    if (Bytes < KiB) return tr("%1 B").arg(QLocale().toString(static_cast<qulonglong>(Bytes)));
    const TSizeUnit Unit = UnitFor(Bytes);
    const double Value = static_cast<double>(Bytes) / static_cast<double>(Unit.Bytes);
    const double Tenths = std::round(Value * 10.0);
    // The rounded tenths decide: 3.2 gives 32 and keeps its decimal, 3.04 gives 30 and shows as 3,
    // and 9.96 gives 100 and shows as 10, not 10.0.
    const int Decimals = Value < 10.0 && std::fmod(Tenths, 10.0) != 0.0 ? 1 : 0;
    return tr("%1 %2").arg(QLocale().toString(Value, 'f', Decimals), Unit.Name);
}

QString TSizeText::SizeAtMost(uint64_t Bytes) {
    if (Bytes < KiB) return Size(Bytes);
    const TSizeUnit Unit = UnitFor(Bytes);
    // Tenths of the unit in whole numbers: no rounding of a double can make it say more.
    const uint64_t Tenths = Bytes / Unit.Bytes * 10 + Bytes % Unit.Bytes * 10 / Unit.Bytes;
    // 1536 bytes give 10 + 512 * 10 / 1024 = 15 tenths, shown as 1.5 KB.
    const QLocale Locale;
    return tr("%1 %2").arg(Locale.toString(static_cast<qulonglong>(Tenths / 10)) +
                               Locale.decimalPoint() +
                               Locale.toString(static_cast<int>(Tenths % 10)),
                           Unit.Name);
}

QString TSizeText::ExactBytes(uint64_t Bytes) {
    return tr("%1 bytes").arg(QLocale().toString(static_cast<qulonglong>(Bytes)));
}

QString TSizeText::SignedSize(uint64_t Plus, uint64_t Minus) {
    // Compared first because an unsigned difference would wrap around: 100 minus 300 is shown as a
    // minus sign and 200 B.
    if (Plus >= Minus) return Size(Plus - Minus);
    return QLocale().negativeSign() + Size(Minus - Plus);
}

QString TSizeText::Economy(std::optional<double> Percent) {
    if (!Percent) return tr("–");
    return tr("%1 %").arg(QLocale().toString(*Percent, 'f', 2));
}

QString TSizeText::Share(uint64_t Part, uint64_t Whole) {
    // 999 of 1000 gives 99. Whole must not be zero, and a Part above Whole gives more than 100.
    const double Percent =
        std::floor(static_cast<double>(Part) / static_cast<double>(Whole) * 100.0);
    return tr("%1 %").arg(QLocale().toString(Percent, 'f', 0));
}

QString TSizeText::InUnit(double Value, const TSizeUnit& Unit) {
    // Six significant digits at most, without trailing zeros.
    return tr("%1 %2").arg(QLocale().toString(Value, 'g', 6), Unit.Name);
}

}  // namespace nuvaro
