#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace nuvaro {

// True when something accepts a TCP connection on Host:Port within TimeoutMs; the event loop
// runs meanwhile. The connection is closed at once.
QCoro::Task<bool> PortAccepts(QString Host, int Port, int TimeoutMs);

}  // namespace nuvaro
