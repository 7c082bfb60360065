/*
 * Turns linger on with a zero timeout, which makes close send a reset.
 */
#include <sys/socket.h>

#include "eventloop/ResetOnClose.h"

namespace nuvaro {

void ResetOnClose(qintptr Descriptor) {
    const linger AtOnce{1, 0};
    setsockopt(static_cast<int>(Descriptor), SOL_SOCKET, SO_LINGER, &AtOnce, sizeof AtOnce);
}

}  // namespace nuvaro
