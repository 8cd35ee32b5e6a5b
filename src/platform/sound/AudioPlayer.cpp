// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AudioPlayer.h"

#include "platform/sound/DecodeAhead.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// Called only once the sound thread runs, which needs the library loaded.
const PulseFunctions& Pa()
{
    return *SoundLibraries::Pulse();
}

QString OpenErrorText(SoundDecoder::OpenResult result, const QString& path)
{
    switch (result) {
    case SoundDecoder::OpenResult::NotFound:
        return QStringLiteral("The sound file %1 was not found.").arg(path);
    case SoundDecoder::OpenResult::Unreadable:
        return QStringLiteral("The sound file %1 could not be read.").arg(path);
    case SoundDecoder::OpenResult::NotASound:
    case SoundDecoder::OpenResult::Ok:
        break;
    }
    return QStringLiteral("The file %1 cannot be played: it is not a wave or MP3 sound, or it is damaged.").arg(path);
}

// How soon a lost connection or stream is tried again while a sound wants it.
constexpr pa_usec_t kRetryUs = 1000 * 1000;
// A sound the server has not taken by then is reported as unheard (it still starts when it can).
constexpr pa_usec_t kUnheardUs = 5000 * 1000;
const QString kNoOutputText = QStringLiteral("No sound output is available, so Belvane's sounds cannot be heard.");

class AudioPlayer;

// Tells the sound thread that decoded samples are waiting, from a decoding thread that holds no lock:
// an event counter its loop watches. Shared with those threads, which may outlive the output.
class SamplesWaiting {
public:
    SamplesWaiting()
        : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }
    ~SamplesWaiting()
    {
        if (fd >= 0)
            ::close(fd);
    }
    SamplesWaiting(const SamplesWaiting&) = delete;
    SamplesWaiting& operator=(const SamplesWaiting&) = delete;

    int Fd() const { return fd; }
    void Signal() const
    {
        const std::uint64_t one = 1;
        while (fd >= 0 && ::write(fd, &one, sizeof one) < 0 && errno == EINTR) { }
    }
    void Clear() const
    {
        std::uint64_t count = 0;
        while (fd >= 0 && ::read(fd, &count, sizeof count) < 0 && errno == EINTR) { }
    }

private:
    int fd;
};
}

// The one connection to the sound server and the thread that runs it. Everything below, and every
// player's state, is guarded by that thread's lock; its callbacks never wait on the server.
class SoundOutput {
public:
    explicit SoundOutput(IMessageBoxes& messageBoxes)
        : messages(messageBoxes)
        , relay(std::make_unique<QObject>())
    {
    }

    ~SoundOutput()
    {
        if (!loop)
            return;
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

    // Started with the first player, so that start-up does not pay for it.
    bool Start()
    {
        if (loop)
            return true;
        if (!SoundLibraries::Pulse())
            return false;
        if (samplesWaiting->Fd() < 0)
            return false;
        loop = Pa().pa_threaded_mainloop_new();
        if (loop && Pa().pa_threaded_mainloop_start(loop) < 0) {
            Pa().pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
        if (!loop)
            return false;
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

    // For the decoding threads: callable from any thread, with no lock held.
    std::function<void()> SamplesReadyHandler() const
    {
        return [waiting = samplesWaiting] { waiting->Signal(); };
    }

    class Lock {
    public:
        explicit Lock(SoundOutput& o)
            : output(o)
        {
            Pa().pa_threaded_mainloop_lock(output.loop);
        }
        ~Lock() { Pa().pa_threaded_mainloop_unlock(output.loop); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SoundOutput& output;
    };

    pa_context* ReadyContext() const
    {
        return context && Pa().pa_context_get_state(context) == PA_CONTEXT_READY ? context : nullptr;
    }

    // A sound wants the server: connect now unless a connection is already under way.
    void Connect()
    {
        EnsureContext();
        if (retry) {
            Api()->time_free(retry);
            retry = nullptr;
        }
        if (Pa().pa_context_get_state(context) != PA_CONTEXT_UNCONNECTED)
            return;
        if (Pa().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Lost();
    }

    // A one-shot timer on the loop's monotonic clock.
    pa_time_event* After(pa_usec_t usec, pa_time_event_cb_t callback, void* userdata)
    {
        EnsureContext();
        return Pa().pa_context_rttime_new(context, Pa().pa_rtclock_now() + usec, callback, userdata);
    }
    void Cancel(pa_time_event*& event)
    {
        if (event)
            Api()->time_free(event);
        event = nullptr;
    }

    // Shows a message on the thread that made the players; dropped if they are gone by then.
    void Post(const QString& text)
    {
        QMetaObject::invokeMethod(
            relay.get(), [this, text] { messages.ShowErrorNonBlocking(text); }, Qt::QueuedConnection);
    }

    IMessageBoxes& Messages() { return messages; }
    // Without the sound libraries nothing can be heard; said once for the run, on the players' thread.
    void ReportNoOutput()
    {
        if (noOutputReported)
            return;
        noOutputReported = true;
        messages.ShowErrorNonBlocking(kNoOutputText);
    }
    void Add(AudioPlayer* player) { players.push_back(player); }
    void Remove(AudioPlayer* player) { players.erase(std::find(players.begin(), players.end(), player)); }

    // Under the lock once the thread runs: streams read it on that thread.
    int bufferMs = AudioPlayerFactory::kDefaultBufferMs;
    bool Running() const { return loop != nullptr; }

private:
    pa_mainloop_api* Api() const { return Pa().pa_threaded_mainloop_get_api(loop); }

    void EnsureContext()
    {
        if (context)
            return;
        context = Pa().pa_context_new(Api(), "Belvane");
        Pa().pa_context_set_state_callback(
            context, [](pa_context*, void* self) { static_cast<SoundOutput*>(self)->OnState(); }, this);
    }

    void DropContext()
    {
        if (!context)
            return;
        Pa().pa_context_set_state_callback(context, nullptr, nullptr);
        Pa().pa_context_disconnect(context);
        Pa().pa_context_unref(context);
        context = nullptr;
    }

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
    std::shared_ptr<const SamplesWaiting> samplesWaiting = std::make_shared<const SamplesWaiting>();
    pa_io_event* samplesEvent = nullptr;
    std::vector<AudioPlayer*> players;
};

namespace {
// One sound at a time, as a stream of its own for each start: the sound is decoded ahead on a
// thread of its own, and what the server asks for is copied from there on the server's thread, so
// a slow file never holds that thread's lock, and every frame handed over is counted.
class AudioPlayer final : public IMediaPlayer {
public:
    explicit AudioPlayer(std::shared_ptr<SoundOutput> soundOutput)
        : output(std::move(soundOutput))
        , ahead(output->SamplesReadyHandler())
    {
        SoundOutput::Lock lock(*output);
        output->Add(this);
    }

    ~AudioPlayer() override
    {
        SoundOutput::Lock lock(*output);
        DropStream();
        output->Cancel(unheard);
        output->Cancel(restart);
        output->Remove(this);
    }

    bool Open(const QString& path) override
    {
        if (!SoundLibraries::Sndfile()) {
            output->ReportNoOutput();
            return false;
        }
        // The file is read here, not under the lock, so the server's thread goes on meanwhile.
        auto opened = std::make_shared<SoundDecoder>();
        const SoundDecoder::OpenResult result = opened->Open(path);
        std::shared_ptr<SoundDecoder> previous;
        {
            SoundOutput::Lock lock(*output);
            Halt(Mode::Stopped);
            restFrame = 0;
            reported = false;
            previous = std::exchange(decoder, result == SoundDecoder::OpenResult::Ok ? std::move(opened) : nullptr);
            rate = decoder ? decoder->SampleRate() : 0;
            channels = decoder ? decoder->Channels() : 0;
            totalFrames = decoder ? decoder->Frames() : 0;
        }
        // The sound it replaces is closed outside the lock too.
        previous.reset();
        if (result != SoundDecoder::OpenResult::Ok) {
            output->Messages().ShowErrorNonBlocking(OpenErrorText(result, path));
            return false;
        }
        return true;
    }

    void Play() override
    {
        SoundOutput::Lock lock(*output);
        if (!decoder)
            return;
        if (mode == Mode::Paused) {
            StartAt(restFrame);
            return;
        }
        // Playing goes on from where it is; a sound at its end stays there, as a media window does.
        if (mode == Mode::Playing || restFrame >= totalFrames)
            return;
        StartAt(restFrame);
    }

    void SeekToStart() override
    {
        SoundOutput::Lock lock(*output);
        Halt(Mode::Stopped);
        restFrame = 0;
    }

    void Stop() override
    {
        SoundOutput::Lock lock(*output);
        if (mode == Mode::Playing)
            restFrame = CurrentFrame();
        Halt(Mode::Stopped);
    }

    void Pause() override
    {
        SoundOutput::Lock lock(*output);
        if (mode != Mode::Playing)
            return;
        restFrame = CurrentFrame();
        Halt(Mode::Paused);
    }

    void Resume() override
    {
        SoundOutput::Lock lock(*output);
        if (mode == Mode::Paused)
            StartAt(restFrame);
    }

    std::int64_t EndPosition() const override
    {
        SoundOutput::Lock lock(*output);
        return decoder ? FramesToMs(totalFrames) : 0;
    }

    std::int64_t Position() const override
    {
        SoundOutput::Lock lock(*output);
        return decoder ? FramesToMs(CurrentFrame()) : 0;
    }

    bool HasMedia() const override
    {
        SoundOutput::Lock lock(*output);
        return decoder != nullptr;
    }

    bool Playing() const { return mode == Mode::Playing; }

    // The connection is back: a sound it cut starts again.
    void OnOutputReady()
    {
        if (mode == Mode::Playing && !stream)
            StartAt(startFrame);
    }

    void OnOutputLost()
    {
        DropStream();
        if (mode == Mode::Playing)
            Report();
    }

private:
    enum class Mode { Stopped, Playing, Paused };

    std::int64_t FramesToMs(std::int64_t frames) const { return rate > 0 ? frames * 1000 / rate : 0; }

    int BytesPerFrame() const { return channels * static_cast<int>(sizeof(std::int16_t)); }

    // Where the sound is: the time since its first samples went to the server, up to what was handed
    // over. The server starts the stream at that first write, which fills its pre-buffer; its own
    // timing of a new stream counts the sink's latency and lags by up to a second.
    std::int64_t CurrentFrame() const
    {
        if (mode != Mode::Playing)
            return restFrame;
        if (!stream || !startedAtUs)
            return startFrame;
        const pa_usec_t playedUs = Pa().pa_rtclock_now() - startedAtUs;
        const auto deliveredUs = static_cast<pa_usec_t>(delivered * 1000000 / rate);
        if (decoderDone && playedUs >= deliveredUs)
            return totalFrames;
        const std::int64_t played
            = std::min<std::int64_t>(delivered, static_cast<std::int64_t>(playedUs) * rate / 1000000);
        return std::min(startFrame + played, totalFrames);
    }

    void Halt(Mode to)
    {
        ahead.Stop();
        DropStream();
        output->Cancel(unheard);
        output->Cancel(restart);
        mode = to;
    }

    void Report()
    {
        if (reported)
            return;
        reported = true;
        output->Post(kNoOutputText);
    }

    void StartAt(std::int64_t frame)
    {
        DropStream();
        output->Cancel(restart);
        mode = Mode::Playing;
        startFrame = restFrame = frame;
        // A second ahead of the stream, far more than the server keeps.
        if (!ahead.Start(decoder, frame, rate))
            Report();
        delivered = 0;
        decoderDone = false;
        silenceLeft = 0;
        if (!output->ReadyContext()) {
            output->Connect(); // OnOutputReady starts it
        } else {
            OpenStream(output->ReadyContext());
        }
        if (!unheard && !reported && mode == Mode::Playing) {
            unheard = output->After(
                kUnheardUs,
                [](pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
                    api->time_free(event);
                    static_cast<AudioPlayer*>(self)->OnUnheardTimeout();
                },
                this);
        }
    }

    void OnUnheardTimeout()
    {
        unheard = nullptr;
        if (mode == Mode::Playing && !(stream && Pa().pa_stream_get_state(stream) == PA_STREAM_READY))
            Report();
    }

    void OpenStream(pa_context* context)
    {
        pa_sample_spec sampleFormat {};
        sampleFormat.format = PA_SAMPLE_S16NE;
        sampleFormat.rate = static_cast<std::uint32_t>(rate);
        sampleFormat.channels = static_cast<std::uint8_t>(channels);
        stream = Pa().pa_stream_new(context, "Belvane", &sampleFormat, nullptr);
        if (!stream) {
            Report();
            return;
        }
        Pa().pa_stream_set_state_callback(
            stream, [](pa_stream*, void* self) { static_cast<AudioPlayer*>(self)->OnStreamState(); }, this);
        Pa().pa_stream_set_write_callback(
            stream, [](pa_stream*, size_t, void* self) { static_cast<AudioPlayer*>(self)->Feed(); }, this);
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(
            Pa().pa_usec_to_bytes(static_cast<pa_usec_t>(output->bufferMs) * 1000, &sampleFormat));
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        tailBytes = attr.tlength;
        const auto flags = PA_STREAM_ADJUST_LATENCY;
        if (Pa().pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
            StreamFailed();
    }

    void OnStreamState()
    {
        switch (Pa().pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            output->Cancel(unheard);
            break;
        case PA_STREAM_FAILED:
            StreamFailed();
            break;
        default:
            break;
        }
    }

    // The server refused or dropped the stream with the connection still up: try again shortly.
    void StreamFailed()
    {
        DropStream();
        if (mode != Mode::Playing || restart)
            return;
        restart = output->After(
            kRetryUs,
            [](pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
                api->time_free(event);
                auto* player = static_cast<AudioPlayer*>(self);
                player->restart = nullptr;
                if (player->output->ReadyContext())
                    player->OnOutputReady();
            },
            this);
    }

    void DropStream()
    {
        if (!stream)
            return;
        Pa().pa_stream_set_state_callback(stream, nullptr, nullptr);
        Pa().pa_stream_set_write_callback(stream, nullptr, nullptr);
        Pa().pa_stream_disconnect(stream);
        Pa().pa_stream_unref(stream);
        stream = nullptr;
        startedAtUs = 0;
    }

public:
    // Hands the server what it asks for, as far as the sound is decoded; the rest follows as the
    // decoding thread says more is there. After the sound, a buffer's worth of silence lets a sound
    // shorter than the server's pre-buffer start, and lets the last samples play out.
    void Feed()
    {
        if (mode != Mode::Playing || !stream || Pa().pa_stream_get_state(stream) != PA_STREAM_READY)
            return;
        const size_t bytes = Pa().pa_stream_writable_size(stream);
        const int bytesPerFrame = BytesPerFrame();
        if (bytes == static_cast<size_t>(-1) || bytesPerFrame <= 0)
            return;
        const auto wanted = static_cast<std::int64_t>(bytes) / bytesPerFrame;
        if (wanted <= 0)
            return;
        samples.resize(static_cast<size_t>(wanted * channels));
        std::int64_t got = 0;
        if (!decoderDone) {
            const DecodeAhead::Taken taken = ahead.Take(samples.data(), wanted);
            got = taken.frames;
            // The header's length is an estimate; the decoder's reading is the truth.
            if (taken.knownFrames > 0)
                totalFrames = taken.knownFrames;
            if (taken.atEnd) {
                decoderDone = true;
                silenceLeft = tailBytes / bytesPerFrame;
            }
        }
        delivered += got;
        std::int64_t silence = 0;
        if (decoderDone) {
            silence = std::min(wanted - got, silenceLeft);
            silenceLeft -= silence;
            std::fill(
                samples.begin() + got * channels, samples.begin() + (got + silence) * channels, std::int16_t { 0 });
        }
        const std::int64_t total = got + silence;
        if (total > 0 && !startedAtUs)
            startedAtUs = Pa().pa_rtclock_now();
        if (total > 0)
            Pa().pa_stream_write(
                stream, samples.data(), static_cast<size_t>(total * bytesPerFrame), nullptr, 0, PA_SEEK_RELATIVE);
    }

private:
    std::shared_ptr<SoundOutput> output;
    std::shared_ptr<SoundDecoder> decoder;
    // The sound's format, and its length as far as known: read here without touching the decoder,
    // which the decoding thread may be reading.
    int rate = 0;
    int channels = 0;
    std::int64_t totalFrames = 0;
    DecodeAhead ahead;
    pa_stream* stream = nullptr;
    // When the stream's first samples were written (the monotonic clock), 0 until then.
    pa_usec_t startedAtUs = 0;
    pa_time_event* unheard = nullptr;
    pa_time_event* restart = nullptr;
    Mode mode = Mode::Stopped;
    // This sound was reported as unheard; a newly opened one may be reported again.
    bool reported = false;
    // Where the running stream began, and the position while nothing plays.
    std::int64_t startFrame = 0;
    std::int64_t restFrame = 0;
    // Frames decoded and handed on since the stream started.
    std::int64_t delivered = 0;
    bool decoderDone = false;
    std::int64_t silenceLeft = 0;
    std::uint32_t tailBytes = 0;
    std::vector<std::int16_t> samples;
};
}

void SoundOutput::OnState()
{
    switch (Pa().pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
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

// The server went away or never answered: a fresh connection is tried shortly while a sound wants it.
void SoundOutput::OnSamplesWaiting()
{
    samplesWaiting->Clear();
    for (AudioPlayer* player : players)
        player->Feed();
}

void SoundOutput::Lost()
{
    DropContext();
    for (AudioPlayer* player : players)
        player->OnOutputLost();
    if (!AnyPlaying() || retry)
        return;
    retry = After(
        kRetryUs,
        [](pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
            api->time_free(event);
            auto* output = static_cast<SoundOutput*>(self);
            output->retry = nullptr;
            if (output->AnyPlaying())
                output->Connect();
        },
        this);
}

bool SoundOutput::AnyPlaying() const
{
    return std::any_of(players.begin(), players.end(), [](const AudioPlayer* p) { return p->Playing(); });
}

namespace {
// Without the sound server's library or the thread that talks to it: files still open and report
// their errors, and playing says once that nothing can be heard.
class SilentPlayer final : public IMediaPlayer {
public:
    explicit SilentPlayer(std::shared_ptr<SoundOutput> soundOutput)
        : output(std::move(soundOutput))
    {
    }

    bool Open(const QString& path) override
    {
        decoder.reset();
        if (!SoundLibraries::Sndfile()) {
            output->ReportNoOutput();
            return false;
        }
        auto opened = std::make_unique<SoundDecoder>();
        const SoundDecoder::OpenResult result = opened->Open(path);
        if (result != SoundDecoder::OpenResult::Ok) {
            output->Messages().ShowErrorNonBlocking(OpenErrorText(result, path));
            return false;
        }
        decoder = std::move(opened);
        return true;
    }
    void Play() override
    {
        if (decoder)
            output->ReportNoOutput();
    }
    void SeekToStart() override { }
    void Stop() override { }
    void Pause() override { }
    void Resume() override { }
    std::int64_t EndPosition() const override
    {
        return decoder ? decoder->Frames() * 1000 / std::max(1, decoder->SampleRate()) : 0;
    }
    std::int64_t Position() const override { return 0; }
    bool HasMedia() const override { return decoder != nullptr; }

private:
    std::shared_ptr<SoundOutput> output;
    std::unique_ptr<SoundDecoder> decoder;
};
}

AudioPlayerFactory::AudioPlayerFactory(IMessageBoxes& messages)
    : output(std::make_shared<SoundOutput>(messages))
{
}

AudioPlayerFactory::~AudioPlayerFactory() = default;

void AudioPlayerFactory::SetBufferMs(int ms)
{
    if (!output->Running()) {
        output->bufferMs = ms;
        return;
    }
    SoundOutput::Lock lock(*output);
    output->bufferMs = ms;
}

std::unique_ptr<IMediaPlayer> AudioPlayerFactory::Create(PlayerRole)
{
    // A sound thread that cannot start (no threads left) leaves the program running, silent, and
    // saying so once; the next player tries again.
    if (!SoundLibraries::Pulse() || !output->Start())
        return std::make_unique<SilentPlayer>(output);
    return std::make_unique<AudioPlayer>(output);
}
