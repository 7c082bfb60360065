#include "sysproxy/SystemProxy.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "config/AtomicFile.h"
#include "config/WholeFile.h"

namespace nuvaro {

TSystemProxy::TSystemProxy(IProxyBackend& ProxyBackend, std::string Path)
    : Backend(ProxyBackend), RecordPath(std::move(Path)) {}

void TSystemProxy::PutBackLeftover() {
    std::error_code Error;
    if (!std::filesystem::exists(RecordPath, Error)) return;
    const std::optional<TProxyRecord> Record = ParseProxyRecord(ReadWholeFile(RecordPath));
    if (Record && Record->Desktop == Backend.Desktop()) Restore(*Record);
    std::filesystem::remove(RecordPath, Error);
}

void TSystemProxy::Set(const std::string& Host, int Port) {
    const TProxyKeys Now = Backend.Read();
    // Set before and still ours: the previous setting stays the one to put back.
    const TProxyKeys Previous = Current && Now == Current->Ours ? Current->Previous : Now;
    TProxyRecord Record{Backend.Desktop(), Previous, Backend.Ours(Previous, Host, Port)};
    if (Now == Record.Ours) {
        Current = std::move(Record);
        return;
    }
    ReplaceFileAtomically(RecordPath, FormatProxyRecord(Record));
    Current = std::move(Record);
    Backend.Write(Current->Ours);
}

void TSystemProxy::PutBack() {
    if (!Current) return;
    const TProxyRecord Record = *std::exchange(Current, std::nullopt);
    Restore(Record);
    std::error_code Error;
    std::filesystem::remove(RecordPath, Error);
}

void TSystemProxy::Restore(const TProxyRecord& Record) {
    if (Backend.Read() == Record.Ours) Backend.Write(Record.Previous);
}

}  // namespace nuvaro
