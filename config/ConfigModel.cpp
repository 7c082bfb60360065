/*
 * Appends to the configuration's lists, setting each stored count from the list after every
 * append, and checks an index before using it. The reader calls these adders while it parses
 * sections.
 */
#include <stdexcept>
#include <string>

#include "config/Config.h"

namespace nuvaro {

namespace {

[[noreturn]] void IndexError(int32_t Index) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

void TRemoteParams::AddLocal(std::shared_ptr<TLocalParams> Local) {
    Locals.push_back(std::move(Local));
    LocalCount = static_cast<int32_t>(Locals.size());
}

TLocalParams& TRemoteParams::GetLocal(int32_t Index) const {
    if (Index < 0 || Index >= static_cast<int32_t>(Locals.size())) IndexError(Index);
    return *Locals[static_cast<size_t>(Index)];
}

bool TServerParams::AddPort(int32_t Port) {
    // Must come before the store: with PortCount at 10 the next index would be 10, one past the
    // last slot, 9.
    if (PortCount >= MaxPorts) return false;
    Ports[static_cast<size_t>(PortCount)] = Port;
    ++PortCount;
    return true;
}

void TConfig::AddRemote(std::unique_ptr<TRemoteParams> Remote) {
    Remotes.push_back(std::move(Remote));
    RemoteCount = static_cast<int32_t>(Remotes.size());
}

TRemoteParams& TConfig::GetRemote(int32_t Index) const {
    if (Index < 0 || Index >= static_cast<int32_t>(Remotes.size())) IndexError(Index);
    return *Remotes[static_cast<size_t>(Index)];
}

}  // namespace nuvaro
