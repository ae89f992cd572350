#include "platform/endsignals.h"

#include "platform/mscomm.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array EndSignals{SIGTERM, SIGHUP, SIGINT};

// The handler writes the signal's number to the first, the event loop reads it from the
// second: the way Qt's documentation gives for calling Qt from a Unix signal handler.
int s_signalSockets[2] = {-1, -1};

void passOn(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    // A socket full of unread signals holds the first of them already.
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &number, 1);
    errno = saved;
}

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

[[noreturn]] void endBySignal(int signal) {
    setAction(signal, SIG_DFL);
    ::raise(signal);
    // Only a signal blocked in this thread comes back here.
    std::_Exit(128 + signal);
}

bool ignoredFromTheStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void ignoreBrokenPipes() {
    setAction(SIGPIPE, SIG_IGN);
}

void watchEndSignals() {
    // Without the sockets the signals keep their default action, which ends the program.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, s_signalSockets) !=
        0) {
        return;
    }
    auto *notifier = new QSocketNotifier(s_signalSockets[1], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char number = 0;
        if (::read(s_signalSockets[1], &number, 1) != 1) {
            return;
        }
        notifier->setEnabled(false);
        MSComm::closeEveryPort();
        endBySignal(number);
    });
    for (const int signal : EndSignals) {
        if (!ignoredFromTheStart(signal)) {
            setAction(signal, passOn);
        }
    }
}

} // namespace platform
