/*
 * Finds the user of a process through its access token, either to give the identifier as text or
 * to compare two processes. Both public functions get their data from TokenUserOf, whose empty
 * result means failure: CurrentUserSid throws on it, RunsAsCurrentUser answers false.
 */
#include "config/UserSidWindows.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace nuvaro {

namespace {

struct THandleCloser {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

// The TOKEN_USER of Process's token; empty when it cannot be read.
std::vector<unsigned char> TokenUserOf(HANDLE Process) {
    HANDLE Raw = nullptr;
    if (!OpenProcessToken(Process, TOKEN_QUERY, &Raw)) return {};
    const THandle Token(Raw);
    DWORD Size = 0;
    // This call has no buffer and only fetches the size needed, since a SID varies in length.
    GetTokenInformation(Token.get(), TokenUser, nullptr, 0, &Size);
    if (Size == 0) return {};
    std::vector<unsigned char> Buffer(Size);
    if (!GetTokenInformation(Token.get(), TokenUser, Buffer.data(), Size, &Size)) return {};
    return Buffer;
}

// The result points into User's own buffer, so User must not be empty and must outlive it.
PSID SidIn(std::vector<unsigned char>& User) {
    return reinterpret_cast<TOKEN_USER*>(User.data())->User.Sid;
}

}  // namespace

std::string CurrentUserSid() {
    std::vector<unsigned char> User = TokenUserOf(GetCurrentProcess());
    char* Text = nullptr;
    if (User.empty() || !ConvertSidToStringSidA(SidIn(User), &Text))
        throw std::runtime_error("the user's security identifier cannot be read");
    std::string Sid = Text;
    // The system allocated Text, so it is released with LocalFree, after the copy is made.
    LocalFree(Text);
    return Sid;
}

bool RunsAsCurrentUser(unsigned long ProcessId) {
    const THandle Other(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId));
    if (!Other) return false;
    std::vector<unsigned char> Theirs = TokenUserOf(Other.get());
    std::vector<unsigned char> Ours = TokenUserOf(GetCurrentProcess());
    return !Theirs.empty() && !Ours.empty() && EqualSid(SidIn(Theirs), SidIn(Ours));
}

}  // namespace nuvaro
