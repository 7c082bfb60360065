#pragma once

#include <QString>
#include <functional>

namespace nuvaro {

// Passing messages to the user outside any window: the desktop's notifications.
class INotifier {
public:
    virtual ~INotifier() = default;
    // Shows Title and Body in place of what this notifier showed before. Where the desktop offers
    // actions, ActionText is one of them, and OnAction runs, at most once, when the user chooses
    // it; elsewhere neither is shown.
    virtual void Notify(const QString& Title, const QString& Body, const QString& ActionText,
                        std::function<void()> OnAction) = 0;
};

}  // namespace nuvaro
