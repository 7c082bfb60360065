#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "daemon/DaemonLog.h"

namespace nuvaro {

TDaemonLog::TDaemonLog(const std::string& Path) {
    Fd = ::open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + Path);
}

TDaemonLog::~TDaemonLog() {
    ::close(static_cast<int>(Fd));
}

void TDaemonLog::Write(const std::string& Bytes) {
    // One call per line; only an interrupted call is repeated. A short write (a full disk) is not
    // completed by a second call, which another writer's line could split.
    while (::write(static_cast<int>(Fd), Bytes.data(), Bytes.size()) < 0 && errno == EINTR) {
    }
}

}  // namespace nuvaro
