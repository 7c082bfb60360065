#pragma once

#include <optional>
#include <string>

#include "config/Errors.h"
#include "sysproxy/ProxyBackend.h"
#include "sysproxy/ProxyRecord.h"

namespace nuvaro {

// The desktop's store does not read back what the shell wrote into it (a client of the settings
// service that is never told of a change reads what it read first): the setting cannot be judged
// by reading it again.
struct ENotAsWritten : ETextError {
    using ETextError::ETextError;
};

// Points the desktop's proxy at the daemon and puts the user's setting back. What was there is
// written to the record file (atomically, 0600) before anything changes, so that a shell that
// was killed puts it back at its next start. Only the keys that still hold what the shell wrote
// are put back: a key the user changed meanwhile stays as the user made it. Every write is read
// back.
class TSystemProxy {
public:
    TSystemProxy(IProxyBackend& Backend, std::string RecordPath);

    // A record left behind by a run that did not end: each key still the shell's is put back and
    // the record deleted; one of another desktop is deleted. A record that is not a regular file
    // of the user's own, does not read, or holds a key or value the backend never writes, is set
    // aside (renamed beside itself, never followed) and nothing is written. Returns what the user
    // is to be told, if anything: the record set aside, or a setting that does not read back as
    // put back (the record then stays for the next start).
    std::optional<TText> PutBackLeftover();
    // Sends HTTP and HTTPS to Host:Port; a setting already ours for that port stays. Raises
    // ENotAsWritten when the setting does not read back as written: the previous one is written
    // back then, and the proxy is not set.
    void Set(const std::string& Host, int Port);
    // Puts back each key that is still the shell's and deletes the record. Raises ENotAsWritten,
    // keeping the record for the next start, when the setting does not read back as put back.
    void PutBack();
    bool IsSet() const { return Current.has_value(); }

private:
    // False when the keys put back do not read back so.
    bool Restore(const TProxyRecord& Record);
    bool ReadsAs(const TProxyKeys& Keys);
    bool Obeys(const TProxyRecord& Record) const;
    // Renames the record beside itself: Told with the new name as its last argument, or why it
    // could not be renamed.
    TText SetAside(TText Told) const;
    void RemoveRecord() const;

    IProxyBackend& Backend;
    std::string RecordPath;
    std::optional<TProxyRecord> Current;
};

}  // namespace nuvaro
