// The self-pipe behind SignalWatch; see SignalWatch.h.
#include "server/SignalWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vell {

namespace {

// The pipe: [0] read by the notifier, [1] written by the handler. One pair
// for the process, since signal handlers are process-wide.
int signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (signalPipe[1] >= 0) (void)!write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatch::SignalWatch(QObject* parent) : QObject(parent) {}

SignalWatch::~SignalWatch() {
    if (!notifier_) return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool SignalWatch::Install() {
    if (notifier_) return true;
    if (signalPipe[0] < 0) {
        if (pipe(signalPipe) != 0) return false;
        for (int fd : signalPipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalWatch::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A client that vanished must not end the server through a write to its socket.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void SignalWatch::OnReadable() {
    unsigned char byte = 0;
    int last = 0;
    while (read(signalPipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0) emit stopRequested(last);
}

} // namespace vell
