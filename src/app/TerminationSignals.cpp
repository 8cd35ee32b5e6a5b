// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };
int pipeEnds[2] = { -1, -1 };
// The signals this program handles; read by the handler, so written only before it is installed.
volatile sig_atomic_t handledSignals = 0;
// How many have come. Atomic across threads: a process-wide signal may be taken by any thread, so
// two of them can be in the handler at once (both pending when a stopped process is continued).
std::atomic<int> signalsCome { 0 };
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

extern "C" void OnTerminationSignal(int number)
{
    const int savedErrno = errno;
    // Whatever comes second, of any of the three kinds, ends the process at once: all three go back
    // to their default here (sigaction is async-signal-safe), not only the one that came.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int handled : kSignals) {
        if (handledSignals & (1 << handled))
            ::sigaction(handled, &fallback, nullptr);
    }
    if (signalsCome.fetch_add(1) > 0) {
        // A second one that got into the handler on another thread before the first disarmed it:
        // sent again, it takes its default action once this handler returns and unblocks it.
        ::raise(number);
        errno = savedErrno;
        return;
    }
    const char byte = 1;
    // Non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}
}

TerminationSignals::TerminationSignals(std::function<void()> handler)
    : onSignal(std::move(handler))
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) { }
        notifier->setEnabled(false);
        if (onSignal)
            onSignal();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    // The other two wait while the handler disarms them, so that they find the default when it returns.
    sigemptyset(&action.sa_mask);
    for (int number : kSignals)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        // A signal ignored from the start (nohup's SIGHUP, SIGINT of a background job) stays ignored.
        struct sigaction previous = {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        handled |= 1u << number;
    }
    handledSignals = static_cast<sig_atomic_t>(handled);
    for (int number : kSignals) {
        if (handled & (1u << number))
            ::sigaction(number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals) {
        if (handled & (1u << number))
            ::sigaction(number, &action, nullptr);
    }
    handledSignals = 0;
    signalsCome = 0;
    delete notifier;
    notifier = nullptr;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
