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
// How long a second signal leaves the GUI thread to finish writing the alarms before the process
// ends: a session's end sends SIGHUP right behind SIGTERM, and ending at once would lose the list.
constexpr unsigned kGraceSeconds = 1;
int pipeEnds[2] = { -1, -1 };
// The signals this program handles; read by the handler, so written only before it is installed.
volatile sig_atomic_t handledSignals = 0;
// The second signal, which ends the process when the grace runs out.
volatile sig_atomic_t endingSignal = 0;
// How many have come. Atomic across threads: a process-wide signal may be taken by any thread, so
// two of them can be in the handler at once (both pending when a stopped process is continued).
std::atomic<int> signalsCome { 0 };
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

void RestoreDefault(int number)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
}

// The grace is over and the program has not ended by itself: the second signal takes its default
// action, so the status says which signal ended it.
extern "C" void OnGraceOver(int)
{
    const int number = endingSignal != 0 ? endingSignal : SIGTERM;
    RestoreDefault(number);
    ::raise(number);
}

extern "C" void OnTerminationSignal(int number)
{
    const int savedErrno = errno;
    const int come = signalsCome.fetch_add(1);
    if (come == 0) {
        const char byte = 1;
        // Non-blocking: a full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
        errno = savedErrno;
        return;
    }
    if (come == 1) {
        // The second, of any kind: the process ends within the grace, sooner when the GUI thread
        // finishes by itself; a third ends it at once (all three back to their default; sigaction
        // and alarm are async-signal-safe).
        endingSignal = number;
        for (int handled : kSignals) {
            if (handledSignals & (1 << handled))
                RestoreDefault(handled);
        }
        struct sigaction grace = {};
        grace.sa_handler = OnGraceOver;
        sigemptyset(&grace.sa_mask);
        ::sigaction(SIGALRM, &grace, nullptr);
        ::alarm(kGraceSeconds);
        errno = savedErrno;
        return;
    }
    // A third that got into the handler before the second disarmed it: sent again, it takes its
    // default action once this handler returns and unblocks it.
    ::raise(number);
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
    ::alarm(0);
    handledSignals = 0;
    endingSignal = 0;
    signalsCome = 0;
    delete notifier;
    notifier = nullptr;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
