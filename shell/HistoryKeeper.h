#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "config/Errors.h"
#include "history/History.h"

namespace nuvaro {

class THistoryWorker;

// The traffic history in the shell: loaded from its file when made, read from the daemon's log on
// a thread of its own once the log is known, and shown from the event loop's side. Changed is
// emitted on the event loop after every pass over the log.
class THistoryKeeper : public QObject {
    Q_OBJECT

public:
    // FileName and later the log's path may be relative to the working folder of now.
    THistoryKeeper(const std::string& FileName, int PassEveryMs, QObject* Parent = nullptr);
    ~THistoryKeeper() override;

    // What the user is to be told about the kept file (it did not read and was set aside), once;
    // nothing when nothing.
    std::optional<TText> TakeLoadProblem();

    // Begins following the daemon's log; later calls do nothing.
    void Follow(const std::string& LogPath);

    // Ends the reading and saves what changed; the history stays as it then is.
    void Stop();

    // The history as last published.
    const THistory& History() const { return Shown; }

signals:
    void Changed();

private:
    std::string FileName;
    int PassEveryMs;
    bool MaySave = true;
    std::optional<TText> LoadProblem;
    THistory Shown;
    std::unique_ptr<THistoryWorker> Worker;
    bool Stopped = false;
};

}  // namespace nuvaro
