#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "history/LinkRate.h"

namespace nuvaro {

class TLinkRateWorker;

// The link's rate in the shell: read from the daemon's log on a thread of its own once the log is
// known, and shown from the event loop's side. Changed is emitted on the event loop after every
// pass.
class TLinkRateWatch : public QObject {
    Q_OBJECT

public:
    // A pass every EveryMs.
    explicit TLinkRateWatch(int EveryMs, QObject* Parent = nullptr);
    ~TLinkRateWatch() override;

    // Begins following the daemon's log (relative to the working folder of now); later calls do
    // nothing.
    void Follow(const std::string& LogPath);
    // Ends the reading; the rate shown stays.
    void Stop();

    // The lines of the last minute as the last pass found them; none before the first.
    std::optional<TLinkTraffic> LastMinute() const { return Last; }
    // "Link 12.4 KB/s, applications 31.0 KB/s" in the language installed now; empty before the
    // first pass.
    QString ToolTipLine(char DecimalSeparator) const;

signals:
    void Changed();

private:
    int EveryMs;
    std::optional<TLinkTraffic> Last;
    std::unique_ptr<TLinkRateWorker> Worker;
    bool Stopped = false;
};

}  // namespace nuvaro
