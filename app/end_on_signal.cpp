#include "app/end_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

int signalPipe[2] = {-1, -1};
int endedBy = 0;

// All a signal handler may safely do: say which signal came.
void onSignal(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t wrote = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void endOnSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char bytes[16];
        for (ssize_t got; (got = ::read(signalPipe[0], bytes, sizeof bytes)) > 0;)
            if (!endedBy)
                endedBy = bytes[0];
        // Leaves the event loop at once: no window is asked to close, so no question waits for
        // someone who has gone.
        QCoreApplication::exit(0);
    });
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void endAsSignalled()
{
    if (!endedBy)
        return;
    ::signal(endedBy, SIG_DFL);
    ::raise(endedBy);
}

} // namespace velmora
