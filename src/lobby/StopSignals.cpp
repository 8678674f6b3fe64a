// A clean stop on SIGTERM and SIGINT: see StopSignals.h.
#include "lobby/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vell::lobby {

namespace {

// Turns SIGTERM and SIGINT into a call on the event loop. The handler writes the signal's number
// as one byte into a socket pair, and the notifier on the other end reads it and calls stop_. The
// pair is a global because a signal handler is given no object, so it serves one StopSignals at a
// time.
int pipeFds[2] = {-1, -1};

extern "C" void OnStopSignal(int number) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> stop, QObject* parent)
    : QObject(parent), stop_(std::move(stop)) {
    // On failure notifier_ stays null, no handler is installed and the destructor has nothing to
    // undo.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0) return;
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(pipeFds[0], &byte, 1) == 1 && stop_) stop_(byte);
    });
    // The handlers come last, when the pair is open and watched.
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

StopSignals::~StopSignals() {
    if (!notifier_) return;
    struct sigaction action = {};
    // Default actions return before the descriptors close, so that a late signal cannot write to a
    // closed or reused one.
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The notifier must go before the descriptor it watches.
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

} // namespace vell::lobby
