#pragma once

#include <optional>
#include <string>

#include "sysproxy/ProxyBackend.h"
#include "sysproxy/ProxyRecord.h"

namespace nuvaro {

// Points the desktop's proxy at the daemon and puts the user's setting back. What was there is
// written to the record file (atomically, 0600) before anything changes, so that a shell that
// was killed puts it back at its next start. Only a setting that is still exactly ours is put
// back: a change the user made meanwhile stays.
class TSystemProxy {
public:
    TSystemProxy(IProxyBackend& Backend, std::string RecordPath);

    // A record left behind by a run that did not end: the setting is put back (when still ours)
    // and the record deleted. A record that does not read, or of another desktop, is deleted.
    void PutBackLeftover();
    // Sends HTTP and HTTPS to Host:Port; a setting already ours for that port stays.
    void Set(const std::string& Host, int Port);
    // Puts the previous setting back when the current one is still ours, and deletes the record.
    void PutBack();
    bool IsSet() const { return Current.has_value(); }

private:
    void Restore(const TProxyRecord& Record);

    IProxyBackend& Backend;
    std::string RecordPath;
    std::optional<TProxyRecord> Current;
};

}  // namespace nuvaro
