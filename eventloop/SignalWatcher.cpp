/*
 * Carries a signal from its handler to the event loop: the handler writes the signal's number as
 * one byte into a pipe, and a notifier on the read end has Drain emit it. The handler finds the
 * pipe through a global, set before the handlers are installed and cleared after they are removed.
 */
#include "eventloop/SignalWatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <stdexcept>

namespace nuvaro {

namespace {

int WriteFd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT};

void OnSignal(int Signal) {
    // write may change errno under the code that the signal interrupted.
    const int Saved = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    ssize_t Ignored = write(WriteFd, &Byte, 1);
    (void)Ignored;
    errno = Saved;
}

}  // namespace

TSignalWatcher::TSignalWatcher(QObject* Parent) : QObject(Parent) {
    int Pipe[2];
    // Non-blocking, so a full pipe cannot hang the handler and Drain's loop ends when the pipe is
    // empty.
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    ReadFd = Pipe[0];
    WriteFd = Pipe[1];
    Notifier = std::make_unique<QSocketNotifier>(ReadFd, QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &TSignalWatcher::Drain);
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int Signal : kSignals) sigaction(Signal, &Action, nullptr);
}

TSignalWatcher::~TSignalWatcher() {
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    for (int Signal : kSignals) sigaction(Signal, &Default, nullptr);
    Notifier.reset();
    close(ReadFd);
    close(WriteFd);
    WriteFd = -1;
}

void TSignalWatcher::Drain() {
    unsigned char Byte;
    while (read(ReadFd, &Byte, 1) == 1) emit Received(Byte);
}

}  // namespace nuvaro
