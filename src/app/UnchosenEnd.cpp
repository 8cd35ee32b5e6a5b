// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UnchosenEnd.h"

#include "platform/Logging.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
enum Stage { Idle, Armed, Keeping };
// How long an end that came on another thread waits for the GUI thread to keep the alarms.
constexpr auto kGuiWait = std::chrono::seconds(2);

std::atomic<int> stage { Idle };
std::function<void()>* keepAlarms = nullptr;
std::atomic<void (*)()> guiTimeout { nullptr };
QtMessageHandler previousHandler = nullptr;

bool OnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// On the GUI thread, once, whichever way it gets there first (its own end, or another thread's call).
std::atomic<bool> keepStarted { false };

void KeepOnce()
{
    if (!keepStarted.exchange(true))
        (*keepAlarms)();
}

[[noreturn]] void EndProcess()
{
    std::fflush(nullptr);
    ::_exit(1);
}

// From another thread: the GUI thread keeps the alarms from its event loop (also a modal one).
bool KeepOnGuiThread()
{
    struct Done {
        std::mutex mutex;
        std::condition_variable finished;
        bool kept = false;
    };
    auto done = std::make_shared<Done>();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    QMetaObject::invokeMethod(
        application,
        [done] {
            KeepOnce();
            const std::lock_guard lock(done->mutex);
            done->kept = true;
            done->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(done->mutex);
    return done->finished.wait_for(lock, kGuiWait, [&] { return done->kept; });
}

// Keeps the alarms if the window runs, then ends the process; returns when nobody needs to keep
// anything (the run has not begun or has ended in order).
void EndNobodyChose(const char* cause)
{
    int expected = Armed;
    const bool first = stage.compare_exchange_strong(expected, Keeping);
    if (!first && expected != Keeping)
        return;
    if (first) {
        // Inside Qt's message handler (the display lost) Qt prints this one without its category.
        qCWarning(lcSession).noquote().nospace()
            << "ending without being asked (" << cause << "): the unsaved alarms are kept as at a signal's end";
    }
    // Also when another thread came first and waits for this one: the GUI thread is here now (the
    // Wayland plugin's two threads both find the connection lost).
    if (OnGuiThread()) {
        KeepOnce();
        EndProcess();
    }
    // Another thread is ending the process: this one must not end it before the alarms are kept.
    if (!first) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (!KeepOnGuiThread()) {
        if (void (*fallback)() = guiTimeout.load())
            fallback();
    }
    EndProcess();
}

void OnExit()
{
    EndNobodyChose("exit() was called");
}

[[noreturn]] void OnTerminate()
{
    QByteArray what = "std::terminate";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what += ": ";
            what += error.what();
        } catch (...) {
            what += ": an exception that is not a std::exception";
        }
    }
    EndNobodyChose(what.constData());
    EndProcess();
}

// The display plugins say why just before they end the process.
bool IsDisplayLost(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg
        && (message.startsWith(QLatin1String("The X11 connection broke"))
            || message.startsWith(QLatin1String("The Wayland connection broke"))
            || message.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (IsDisplayLost(type, message))
        EndNobodyChose("the connection to the display was lost");
}
}

UnchosenEnd::UnchosenEnd(std::function<void()> keep, void (*onGuiTimeout)())
{
    delete keepAlarms;
    keepAlarms = new std::function<void()>(std::move(keep));
    guiTimeout = onGuiTimeout;
    std::set_terminate(OnTerminate);
    previousHandler = qInstallMessageHandler(OnMessage);
}

UnchosenEnd::~UnchosenEnd()
{
    Disarm();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    // Left alone while another thread is keeping the alarms with it, on its way to end the process.
    if (stage == Idle) {
        delete keepAlarms;
        keepAlarms = nullptr;
    }
}

void UnchosenEnd::Arm()
{
    // Made now, so that exit() destroys it only after the handler below has used it.
    (void)lcSession();
    static const bool registered = std::atexit(OnExit) == 0;
    (void)registered;
    stage = Armed;
}

void UnchosenEnd::Disarm()
{
    int expected = Armed;
    stage.compare_exchange_strong(expected, Idle);
}
