/*
 * Turns linger on with zero seconds through Winsock, which takes the option as const char*.
 */
#include <winsock2.h>

#include "eventloop/ResetOnClose.h"

namespace nuvaro {

void ResetOnClose(qintptr Descriptor) {
    const linger AtOnce{1, 0};
    setsockopt(static_cast<SOCKET>(Descriptor), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&AtOnce), sizeof AtOnce);
}

}  // namespace nuvaro
