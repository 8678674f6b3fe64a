// The self-pipe of the termination signals; see TerminationSignals.h.
#include "process/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vell {

namespace {

// The pipe's ends; -1 while no object exists. Written by the handler only.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
// Bytes read from the pipe at a time.
constexpr int READ_CHUNK = 16;

extern "C" void OnTerminationSignal(int number) {
    const int saved = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds a request: losing this byte is harmless.
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    if (readEnd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd = fds[0];
    writeEnd = fds[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (const int number : HANDLED)
        if (::sigaction(number, &action, nullptr) != 0) installed_ = false;
}

TerminationSignals::~TerminationSignals() {
    RestoreDefaults();
    if (notifier_) notifier_->setEnabled(false);
    const int w = writeEnd;
    writeEnd = -1;
    if (w >= 0) ::close(w);
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
}

std::string TerminationSignals::Name(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signalNumber);
    }
}

void TerminationSignals::RestoreDefaults() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : HANDLED)
        ::sigaction(number, &action, nullptr);
}

void TerminationSignals::OnReadable() {
    unsigned char bytes[READ_CHUNK];
    const ssize_t n = ::read(readEnd, bytes, sizeof bytes);
    if (n <= 0 || delivered_) return;
    delivered_ = true;
    // A second signal while the close runs ends the program the usual way.
    RestoreDefaults();
    emit terminationRequested(bytes[0]);
}

} // namespace vell
