// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include "platform/time/SystemClock.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };
// How long a second signal leaves the program to finish writing the alarms before the process
// ends: a session's end sends SIGHUP right behind SIGTERM, and ending at once would lose the list.
constexpr long kGraceMs = 1000;

// The GUI side, while an object lives: the pipe's write end the signals' thread wakes it through.
std::mutex receiverMutex;
int receiverFd = -1;
bool everReceived = false;
std::atomic<void (*)()> graceOverAction { nullptr };

// The signal's default action, from this thread: the status says which signal ended the process.
[[noreturn]] void EndBy(int number)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}

std::int64_t MonotonicMs()
{
    return SystemClock().MonotonicMs();
}

// Hands the first signal to the GUI side; false when there is none.
bool HandOn()
{
    const std::lock_guard lock(receiverMutex);
    if (receiverFd < 0)
        return false;
    const char byte = 1;
    // Non-blocking: a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(receiverFd, &byte, 1);
    return true;
}

bool EverReceived()
{
    const std::lock_guard lock(receiverMutex);
    return everReceived;
}

[[noreturn]] void Take(sigset_t waited)
{
    int come = 0;
    int ending = 0;
    std::int64_t graceEndsMs = 0;
    for (;;) {
        int number = 0;
        if (come >= 2) {
            const std::int64_t leftMs = std::max<std::int64_t>(graceEndsMs - MonotonicMs(), 0);
            const timespec left { static_cast<time_t>(leftMs / 1000), static_cast<long>(leftMs % 1000) * 1000000 };
            number = ::sigtimedwait(&waited, nullptr, &left);
            if (number < 0 && errno == EAGAIN) {
                if (void (*action)() = graceOverAction.load())
                    action();
                EndBy(ending);
            }
        } else {
            number = ::sigwaitinfo(&waited, nullptr);
        }
        if (number < 0)
            continue;
        if (come == 0 && HandOn()) {
            come = 1;
            continue;
        }
        // Before the program listens there is nothing to keep.
        if (come == 0 && !EverReceived())
            EndBy(number);
        if (come < 2) {
            come = 2;
            ending = number;
            graceEndsMs = MonotonicMs() + kGraceMs;
            continue;
        }
        EndBy(number);
    }
}
}

void TerminationSignals::TakeOverBeforeThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        sigset_t waited;
        sigemptyset(&waited);
        for (int number : kSignals) {
            // A signal ignored from the start (nohup's SIGHUP, SIGINT of a background job) stays ignored.
            struct sigaction previous = {};
            if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            sigaddset(&waited, number);
        }
        ::pthread_sigmask(SIG_BLOCK, &waited, nullptr);
        // Detached, for the life of the process: it touches nothing that is ever destroyed.
        std::thread([waited] { Take(waited); }).detach();
    });
}

void TerminationSignals::SetGraceOverAction(void (*action)())
{
    graceOverAction = action;
}

TerminationSignals::TerminationSignals(std::function<void()> handler)
    : onSignal(std::move(handler))
{
    TakeOverBeforeThreads();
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
    const std::lock_guard lock(receiverMutex);
    receiverFd = pipeEnds[1];
    everReceived = true;
}

TerminationSignals::~TerminationSignals()
{
    {
        const std::lock_guard lock(receiverMutex);
        if (receiverFd == pipeEnds[1])
            receiverFd = -1;
    }
    delete notifier;
    notifier = nullptr;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
