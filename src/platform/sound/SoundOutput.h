// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MessageBoxes.h"
#include "platform/sound/AudioPlayerFactory.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class AudioPlayer;
class SamplesWaiting;

// The one connection to the sound server and the thread that runs it. Everything below, and every
// player's state, is guarded by that thread's lock; its callbacks never wait on the server.
class SoundOutput {
public:
    explicit SoundOutput(IMessageBoxes& messageBoxes);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // How soon a lost connection or stream is tried again while a sound wants it.
    static constexpr pa_usec_t kRetryUs = 1000 * 1000;

    // Started with the first player, so that start-up does not pay for it.
    bool Start();
    // Stops the thread and waits for its end (at exit); the output then plays nothing.
    void StopThread();

    // For the decoding threads: callable from any thread, with no lock held.
    std::function<void()> SamplesReadyHandler() const;

    class Lock {
    public:
        explicit Lock(SoundOutput& o);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SoundOutput& output;
    };

    pa_context* ReadyContext() const;

    // A sound wants the server: connect now unless a connection is already under way.
    void Connect();

    // A one-shot timer on the loop's monotonic clock.
    pa_time_event* After(pa_usec_t usec, pa_time_event_cb_t callback, void* userdata);
    void Cancel(pa_time_event*& event);

    // From the sound thread: says, and logs with its cause, on the thread that made the players that a
    // sound cannot be heard; dropped if they are gone by then.
    void PostNoOutput(const QString& cause);

    // On the players' thread: why a sound file did not open.
    void ReportOpenError(const IoResult& failure);
    // Without the sound libraries nothing can be heard; said and logged once for the run, on the
    // players' thread.
    void ReportNoOutput(const QString& cause);
    void Add(AudioPlayer* player);
    void Remove(AudioPlayer* player);

    // Under the lock once the thread runs: streams read it on that thread.
    int bufferMs = AudioPlayerFactory::kDefaultBufferMs;
    bool Running() const { return loop != nullptr; }

private:
    pa_mainloop_api* Api() const;
    void EnsureContext();
    void DropContext();

    void OnState();
    void OnSamplesWaiting();
    void Lost();
    bool AnyPlaying() const;

    IMessageBoxes& messages;
    std::unique_ptr<QObject> relay;
    pa_threaded_mainloop* loop = nullptr;
    bool noOutputReported = false;
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    std::shared_ptr<const SamplesWaiting> samplesWaiting;
    pa_io_event* samplesEvent = nullptr;
    std::vector<AudioPlayer*> players;
};
