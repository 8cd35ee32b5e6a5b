// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundOutput.h"

#include "platform/Logging.h"
#include "platform/sound/AudioPlayer.h"
#include "platform/sound/SamplesWaiting.h"

#include <QMetaObject>
#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {
// Called only once the sound thread runs, which needs the library loaded.
const PulseFunctions& Pa()
{
    return *SoundLibraries::Pulse();
}

const QString kNoOutputText = QStringLiteral("No sound output is available, so Belvane's sounds cannot be heard.");

// The outputs whose thread runs. exit() (from a library, or Qt's when the display is lost) destroys
// the process's statics with no destructor of ours run: each thread is stopped before that, by a
// handler registered once the first thread runs, so after the statics it reads were made.
struct RunningList {
    std::mutex mutex;
    // Not owned. Start() adds an output once its thread runs, and the destructor takes it out
    // before freeing the loop.
    std::vector<SoundOutput*> outputs;
};

RunningList& RunningOutputs()
{
    static RunningList running;
    return running;
}

void StopRunningOutputs()
{
    RunningList& running = RunningOutputs();
    // Held through the whole walk: a destructor on another thread needs this mutex to leave the
    // list, so it cannot free a loop that is being stopped here.
    const std::lock_guard lock(running.mutex);
    for (SoundOutput* output : running.outputs)
        output->StopThread();
}
}

// The relay object belongs to the thread that constructs the output, which is what makes calls
// queued to it run on that thread.
SoundOutput::SoundOutput(IMessageBoxes& messageBoxes)
    : messages(messageBoxes)
    , relay(std::make_unique<QObject>())
    , samplesWaiting(std::make_shared<const SamplesWaiting>())
{
}

SoundOutput::~SoundOutput()
{
    // A null loop means that no thread was started, so there is nothing registered, no event and
    // no context to undo.
    if (!loop)
        return;
    {
        RunningList& running = RunningOutputs();
        const std::lock_guard lock(running.mutex);
        running.outputs.erase(std::find(running.outputs.begin(), running.outputs.end(), this));
    }
    // The thread is still running, so its events and context may only be released under its lock.
    // The lock must be given up again before the stop, which waits for a thread that needs it to
    // finish.
    Pa().pa_threaded_mainloop_lock(loop);
    if (retry)
        Api()->time_free(retry);
    if (samplesEvent)
        Api()->io_free(samplesEvent);
    DropContext();
    Pa().pa_threaded_mainloop_unlock(loop);
    Pa().pa_threaded_mainloop_stop(loop);
    Pa().pa_threaded_mainloop_free(loop);
}

bool SoundOutput::Start()
{
    if (loop)
        return true;
    if (!SoundLibraries::Pulse())
        return false;
    if (samplesWaiting->Fd() < 0)
        return false;
    loop = Pa().pa_threaded_mainloop_new();
    if (loop && Pa().pa_threaded_mainloop_start(loop) < 0) {
        // The pointer is reset because Running() and later calls of Start() take a non-null loop
        // to mean a running thread.
        Pa().pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
    if (!loop)
        return false;
    {
        RunningList& running = RunningOutputs();
        const std::lock_guard lock(running.mutex);
        running.outputs.push_back(this);
        // The static makes the registration happen once per process, however many outputs start.
        // The list was constructed just above, and exit work runs in reverse order, so the handler
        // still finds it alive.
        static const bool stopAtExit = std::atexit(StopRunningOutputs) == 0;
        (void)stopAtExit;
    }
    Pa().pa_threaded_mainloop_lock(loop);
    samplesEvent = Api()->io_new(
        Api(), samplesWaiting->Fd(), PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
            static_cast<SoundOutput*>(self)->OnSamplesWaiting();
        },
        this);
    Pa().pa_threaded_mainloop_unlock(loop);
    return true;
}

void SoundOutput::StopThread()
{
    // Not from the thread itself, which cannot wait for its own end.
    if (loop && !Pa().pa_threaded_mainloop_in_thread(loop))
        Pa().pa_threaded_mainloop_stop(loop);
}

std::function<void()> SoundOutput::SamplesReadyHandler() const
{
    // The handler holds its own reference to the counter and not to the output, so a decoding
    // thread that finishes late still signals an open descriptor.
    return [waiting = samplesWaiting] { waiting->Signal(); };
}

SoundOutput::Lock::Lock(SoundOutput& o)
    : output(o)
{
    Pa().pa_threaded_mainloop_lock(output.loop);
}

SoundOutput::Lock::~Lock()
{
    Pa().pa_threaded_mainloop_unlock(output.loop);
}

pa_context* SoundOutput::ReadyContext() const
{
    return context && Pa().pa_context_get_state(context) == PA_CONTEXT_READY ? context : nullptr;
}

void SoundOutput::Connect()
{
    EnsureContext();
    // This attempt takes the place of the scheduled one, so the timer must not fire as well.
    if (retry) {
        Api()->time_free(retry);
        retry = nullptr;
    }
    // A context can be connected only once. One that is connecting or ready is left alone; after a
    // loss, a new one has been made by now.
    if (Pa().pa_context_get_state(context) != PA_CONTEXT_UNCONNECTED)
        return;
    // The flag keeps the library from launching a server itself. An immediate failure takes the
    // same path as a connection lost later.
    if (Pa().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Lost();
}

pa_time_event* SoundOutput::After(pa_usec_t usec, pa_time_event_cb_t callback, void* userdata)
{
    // The timer is created through a context but does not need it to be connected, so this also
    // works between a loss and the next attempt.
    EnsureContext();
    return Pa().pa_context_rttime_new(context, Pa().pa_rtclock_now() + usec, callback, userdata);
}

void SoundOutput::Cancel(pa_time_event*& event)
{
    if (event)
        Api()->time_free(event);
    // Cleared through the reference, so cancelling twice frees the event once.
    event = nullptr;
}

void SoundOutput::PostNoOutput(const QString& cause)
{
    // Logged from there too: the sound thread holds its lock here, and a log on a full pipe could wait.
    QMetaObject::invokeMethod(
        relay.get(),
        [this, cause] {
            qCWarning(lcSound).noquote() << "A sound cannot be heard:" << cause;
            messages.ShowErrorNonBlocking(kNoOutputText);
        },
        Qt::QueuedConnection);
}

void SoundOutput::ReportOpenError(const IoResult& failure)
{
    // Without the decoding library no file opens: said once for the run, not once for each file.
    if (failure.error == kErrorNoSoundLibrary) {
        ReportNoOutput(QStringLiteral("libsndfile.so.1, which decodes the sounds, could not be loaded"));
        return;
    }
    const QString text = SoundFileErrorMessage(failure);
    qCWarning(lcSound).noquote() << text;
    messages.ShowErrorNonBlocking(text);
}

void SoundOutput::ReportNoOutput(const QString& cause)
{
    if (noOutputReported)
        return;
    noOutputReported = true;
    qCWarning(lcSound).noquote() << "No sound can be heard in this run:" << cause;
    messages.ShowErrorNonBlocking(kNoOutputText);
}

void SoundOutput::Add(AudioPlayer* player)
{
    players.push_back(player);
}

void SoundOutput::Remove(AudioPlayer* player)
{
    // The player must have been added before: erasing the end iterator is undefined.
    players.erase(std::find(players.begin(), players.end(), player));
}

pa_mainloop_api* SoundOutput::Api() const
{
    return Pa().pa_threaded_mainloop_get_api(loop);
}

void SoundOutput::EnsureContext()
{
    if (context)
        return;
    context = Pa().pa_context_new(Api(), "Belvane");
    Pa().pa_context_set_state_callback(
        context, [](pa_context*, void* self) { static_cast<SoundOutput*>(self)->OnState(); }, this);
}

void SoundOutput::DropContext()
{
    if (!context)
        return;
    // The callback goes first, because disconnecting changes the state to terminated and would
    // otherwise lead through OnState() back into Lost() during the teardown.
    Pa().pa_context_set_state_callback(context, nullptr, nullptr);
    Pa().pa_context_disconnect(context);
    Pa().pa_context_unref(context);
    context = nullptr;
}

void SoundOutput::OnState()
{
    switch (Pa().pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // Walks a copy, so a change to the list made during these calls cannot invalidate the
        // iteration.
        for (AudioPlayer* player : std::vector<AudioPlayer*>(players))
            player->OnOutputReady();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Lost();
        break;
    default:
        break;
    }
}

void SoundOutput::OnSamplesWaiting()
{
    // Cleared before feeding: samples that arrive during the loop raise the counter again and
    // bring another pass. Clearing afterwards could swallow their signal.
    samplesWaiting->Clear();
    for (AudioPlayer* player : players)
        player->Feed();
}

// The server went away or never answered: a fresh connection is tried shortly while a sound wants it.
void SoundOutput::Lost()
{
    DropContext();
    for (AudioPlayer* player : players)
        player->OnOutputLost();
    // With a retry pending, a second loss adds no second timer; with nothing playing, the next
    // Connect() makes the new attempt.
    if (!AnyPlaying() || retry)
        return;
    retry = After(
        kRetryUs,
        [](pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
            api->time_free(event);
            auto* output = static_cast<SoundOutput*>(self);
            // The event has just been freed, so the pointer must be null before Connect(), which
            // would free it a second time.
            output->retry = nullptr;
            // Asked again because the sound may have ended while the timer ran.
            if (output->AnyPlaying())
                output->Connect();
        },
        this);
}

bool SoundOutput::AnyPlaying() const
{
    return std::any_of(players.begin(), players.end(), [](const AudioPlayer* p) { return p->Playing(); });
}
