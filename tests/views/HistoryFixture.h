#pragma once

#include <QLocale>
#include <QString>
#include <QTest>
#include <ostream>
#include <vector>

#include "views/HistoryChart.h"
#include "views/HistoryWindow.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << Text.toStdString();
}

namespace nuvaro::test {

constexpr uint64_t MiB = uint64_t{1} << 20;
constexpr TDate FixtureToday{2024, 3, 12};

// Three recent days of 1, 2 and 4 MB that compress to half, and two older ones: one in the first
// of the twelve months shown, one just before them.
inline std::vector<THistoryDay> FixtureDays() {
    return {
        {{2023, 3, 31}, 7 * MiB, 7 * MiB, 50 * MiB, 10},
        {{2023, 4, 15}, 3 * MiB, 3 * MiB, 9 * MiB, 10},
        {{2024, 3, 10}, MiB / 4, MiB / 4, 1 * MiB, 3},
        {{2024, 3, 11}, MiB / 2, MiB / 2, 2 * MiB, 4},
        {{2024, 3, 12}, 1 * MiB, 1 * MiB, 4 * MiB, 5},
    };
}

// A window with the fixture, laid out at a fixed size as it would be on screen.
struct TFixtureWindow {
    THistoryWindow Window;
    bool ActiveWindow = false;

    TFixtureWindow() {
        // Figures and dates as a British desktop writes them, whatever the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Window.SetDays(FixtureDays(), FixtureToday);
        Window.resize(820, 560);
        Window.show();
        Window.activateWindow();
        ActiveWindow = QTest::qWaitForWindowActive(&Window);
    }

    THistoryChart& Chart() { return *Window.Chart(); }

    template <typename T>
    T* Child(const char* Name) {
        return Window.findChild<T*>(QLatin1String(Name));
    }
};

}  // namespace nuvaro::test
