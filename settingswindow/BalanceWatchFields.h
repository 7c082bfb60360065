#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace nuvaro {

// The account page's "Tell me when the balance falls below" and its figure, in the menu's units;
// empty: never. Takes the menu's decimal separator or a dot.
class TLowBalanceField : public QWidget {
    Q_OBJECT

public:
    explicit TLowBalanceField(QWidget* Parent = nullptr);

    void SetThreshold(std::optional<int64_t> Threshold);
    // The threshold typed, none when the field is empty; call only when Usable.
    std::optional<int64_t> Threshold() const;
    // Whether the field holds a threshold or nothing (not "-" or "2." alone).
    bool Usable() const;
    // What the window names when OK finds the field not Usable, in the language now installed.
    QString ProblemText() const;
    void Retranslate();

    QLabel* Label;
    QLineEdit* Edit;
};

// The program page's "Refresh the balance every … minutes": ticked, every so many minutes;
// unticked, never. Where the environment sets the interval the row is disabled and says so.
class TBalanceRefreshRow : public QWidget {
    Q_OBJECT

public:
    explicit TBalanceRefreshRow(QWidget* Parent = nullptr);

    // 0: never.
    void SetMinutes(int Minutes);
    int Minutes() const;
    // The environment's interval holds for this run: the row shows the kept choice, disabled.
    void SetOverridden(int Milliseconds);
    void Retranslate();

    QCheckBox* Every;
    QSpinBox* Count;
    QLabel* Unit;
    QLabel* OverrideNote;

private:
    // The environment's interval, when it sets one.
    std::optional<int> OverrideMs;
};

}  // namespace nuvaro
