#include "sysproxy/SystemProxy.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "config/AtomicFile.h"
#include "config/OwnFile.h"
#include "config/Translatable.h"

namespace nuvaro {

namespace {

// Far more than any record the shell writes: the keys of one desktop and their values, twice.
constexpr size_t kMaxRecordBytes = 1 << 20;

constexpr const char* kRefused =
    NUVARO_TEXT("Messages",
                "The record of the desktop's proxy setting \"%1\" was not followed: %2. It was set "
                "aside as \"%3\"; the setting stays as it is.");
constexpr const char* kNoRecord =
    NUVARO_TEXT("Messages",
                "\"%1\" holds no proxy setting that the shell wrote. It was set aside as \"%2\"; "
                "the desktop's proxy setting stays as it is.");
constexpr const char* kNotSetAside =
    NUVARO_TEXT("Messages",
                "The record of the desktop's proxy setting \"%1\" was not followed, and it could "
                "not be set aside (%2); the setting stays as it is.");
constexpr const char* kLeftoverNotAsWritten =
    NUVARO_TEXT("Messages",
                "The desktop's proxy setting that the last run left does not read back as the "
                "shell put it back; its record is kept for the next start.");
constexpr const char* kSetNotAsWritten =
    NUVARO_TEXT("Errors",
                "The desktop's proxy setting does not read back as the shell wrote it, so the "
                "shell does not use it: the setting before was written back, and \"Use for all "
                "applications\" is off.");
constexpr const char* kPutBackNotAsWritten =
    NUVARO_TEXT("Errors",
                "The desktop's proxy setting does not read back as the shell put it back; its "
                "record is kept, and the next start puts it back again.");

std::optional<std::string> Lookup(const TProxyKeys& Keys, const std::string& Key) {
    const auto Found = Keys.find(Key);
    return Found != Keys.end() ? Found->second : std::nullopt;
}

}  // namespace

TSystemProxy::TSystemProxy(IProxyBackend& ProxyBackend, std::string Path)
    : Backend(ProxyBackend), RecordPath(std::move(Path)) {}

std::optional<TText> TSystemProxy::PutBackLeftover() {
    const TOwnFile File = ReadOwnFile(RecordPath, kMaxRecordBytes);
    if (File.State == TOwnFile::EState::Missing) return std::nullopt;
    if (File.State == TOwnFile::EState::Refused)
        return SetAside({kRefused, {RecordPath, File.Reason}});
    const std::optional<TProxyRecord> Record = ParseProxyRecord(File.Text);
    if (Record && Record->Desktop != Backend.Desktop()) {
        RemoveRecord();
        return std::nullopt;
    }
    if (!Record || !Obeys(*Record)) return SetAside({kNoRecord, {RecordPath}});
    if (!Restore(*Record)) return TText{kLeftoverNotAsWritten, {}};
    RemoveRecord();
    return std::nullopt;
}

void TSystemProxy::Set(const std::string& Host, int Port) {
    const TProxyKeys Now = Backend.Read();
    // Set before: a key still the shell's keeps the value it replaced, one the user changed
    // meanwhile is the user's to put back.
    TProxyKeys Previous = Now;
    if (Current)
        for (auto& [Key, Value] : Previous)
            if (Value == Lookup(Current->Ours, Key)) Value = Lookup(Current->Previous, Key);
    TProxyRecord Record{Backend.Desktop(), Previous, Backend.Ours(Previous, Host, Port)};
    if (Now == Record.Ours) {
        Current = std::move(Record);
        return;
    }
    ReplaceFileAtomically(RecordPath, FormatProxyRecord(Record));
    Current = std::move(Record);
    Backend.Write(Current->Ours);
    if (ReadsAs(Current->Ours)) return;
    // A setting that does not read as written cannot be judged by reading it later: the one
    // before goes back now.
    const TProxyRecord Unread = *std::exchange(Current, std::nullopt);
    Backend.Write(Unread.Previous);
    if (ReadsAs(Unread.Previous)) RemoveRecord();
    throw ENotAsWritten(kSetNotAsWritten, {});
}

void TSystemProxy::PutBack() {
    if (!Current) return;
    const TProxyRecord Record = *std::exchange(Current, std::nullopt);
    if (!Restore(Record)) throw ENotAsWritten(kPutBackNotAsWritten, {});
    RemoveRecord();
}

bool TSystemProxy::Restore(const TProxyRecord& Record) {
    const TProxyKeys Now = Backend.Read();
    TProxyKeys Back;
    for (const auto& [Key, Value] : Record.Ours) {
        const std::optional<std::string> Was = Lookup(Record.Previous, Key);
        if (Was != Value && Lookup(Now, Key) == Value) Back[Key] = Was;
    }
    if (Back.empty()) return true;
    Backend.Write(Back);
    return ReadsAs(Back);
}

bool TSystemProxy::ReadsAs(const TProxyKeys& Keys) {
    const TProxyKeys Now = Backend.Read();
    for (const auto& [Key, Value] : Keys)
        if (Lookup(Now, Key) != Value) return false;
    return true;
}

bool TSystemProxy::Obeys(const TProxyRecord& Record) const {
    for (const TProxyKeys* Side : {&Record.Previous, &Record.Ours})
        for (const auto& [Key, Value] : *Side)
            if (!Backend.Accepts(Key, Value)) return false;
    return true;
}

TText TSystemProxy::SetAside(TText Told) const {
    // Renaming moves a symbolic link itself, never what it points to.
    const std::string Aside = AsideName(RecordPath);
    std::error_code Error;
    std::filesystem::rename(RecordPath, Aside, Error);
    if (Error) return {kNotSetAside, {RecordPath, Error.message()}};
    Told.Args.push_back(Aside);
    return Told;
}

void TSystemProxy::RemoveRecord() const {
    std::error_code Error;
    std::filesystem::remove(RecordPath, Error);
}

}  // namespace nuvaro
