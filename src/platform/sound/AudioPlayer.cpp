// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AudioPlayer.h"

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <utility>

namespace {
// Called only once the sound thread runs, which needs the library loaded.
const PulseFunctions& Pa()
{
    return *SoundLibraries::Pulse();
}

// A sound the server has not taken by then is reported as unheard (it still starts when it can).
constexpr pa_usec_t kUnheardUs = 5000 * 1000;
}

AudioPlayer::AudioPlayer(std::shared_ptr<SoundOutput> soundOutput)
    : output(std::move(soundOutput))
    , ahead(output->SamplesReadyHandler())
{
    SoundOutput::Lock lock(*output);
    output->Add(this);
}

AudioPlayer::~AudioPlayer()
{
    SoundOutput::Lock lock(*output);
    DropStream();
    output->Cancel(unheard);
    output->Cancel(restart);
    output->Remove(this);
}

IoResult AudioPlayer::Open(const QString& path)
{
    // The file is read here, not under the lock, so the server's thread goes on meanwhile.
    auto opened = std::make_shared<SoundDecoder>();
    IoResult result = opened->Open(path);
    std::shared_ptr<SoundDecoder> previous;
    {
        SoundOutput::Lock lock(*output);
        Halt(Mode::Stopped);
        restFrame = 0;
        reported = false;
        previous = std::exchange(decoder, result.Ok() ? std::move(opened) : nullptr);
        rate = decoder ? decoder->SampleRate() : 0;
        channels = decoder ? decoder->Channels() : 0;
        totalFrames = decoder ? decoder->Frames() : 0;
    }
    // The sound it replaces is closed outside the lock too.
    previous.reset();
    if (!result.Ok()) {
        output->ReportOpenError(result);
        return result;
    }
    return IoResult::Done();
}

void AudioPlayer::Play()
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

void AudioPlayer::SeekToStart()
{
    SoundOutput::Lock lock(*output);
    Halt(Mode::Stopped);
    restFrame = 0;
}

void AudioPlayer::Stop()
{
    SoundOutput::Lock lock(*output);
    if (mode == Mode::Playing)
        restFrame = CurrentFrame();
    Halt(Mode::Stopped);
}

void AudioPlayer::Pause()
{
    SoundOutput::Lock lock(*output);
    if (mode != Mode::Playing)
        return;
    restFrame = CurrentFrame();
    Halt(Mode::Paused);
}

void AudioPlayer::Resume()
{
    SoundOutput::Lock lock(*output);
    if (mode == Mode::Paused)
        StartAt(restFrame);
}

std::int64_t AudioPlayer::EndPosition() const
{
    SoundOutput::Lock lock(*output);
    return decoder ? FramesToMs(totalFrames) : 0;
}

std::int64_t AudioPlayer::Position() const
{
    SoundOutput::Lock lock(*output);
    return decoder ? FramesToMs(CurrentFrame()) : 0;
}

bool AudioPlayer::HasMedia() const
{
    SoundOutput::Lock lock(*output);
    return decoder != nullptr;
}

void AudioPlayer::OnOutputReady()
{
    if (mode == Mode::Playing && !stream)
        StartAt(startFrame);
}

void AudioPlayer::OnOutputLost()
{
    DropStream();
    if (mode == Mode::Playing)
        Report("the sound server could not be reached, or its connection was lost");
}

// Where the sound is: the time since its first samples went to the server, up to what was handed
// over. The server starts the stream at that first write, which fills its pre-buffer; its own
// timing of a new stream counts the sink's latency and lags by up to a second.
std::int64_t AudioPlayer::CurrentFrame() const
{
    if (mode != Mode::Playing)
        return restFrame;
    if (!stream || !startedAtUs)
        return startFrame;
    const pa_usec_t playedUs = Pa().pa_rtclock_now() - startedAtUs;
    const auto deliveredUs = static_cast<pa_usec_t>(delivered * 1000000 / rate);
    if (decoderDone && playedUs >= deliveredUs)
        return totalFrames;
    const std::int64_t played = std::min<std::int64_t>(delivered, static_cast<std::int64_t>(playedUs) * rate / 1000000);
    return std::min(startFrame + played, totalFrames);
}

void AudioPlayer::Halt(Mode to)
{
    ahead.Stop();
    DropStream();
    output->Cancel(unheard);
    output->Cancel(restart);
    mode = to;
}

void AudioPlayer::Report(const char* cause)
{
    if (reported)
        return;
    reported = true;
    output->PostNoOutput(QString::fromLatin1(cause));
}

void AudioPlayer::StartAt(std::int64_t frame)
{
    DropStream();
    output->Cancel(restart);
    mode = Mode::Playing;
    startFrame = restFrame = frame;
    // A second ahead of the stream, far more than the server keeps.
    if (!ahead.Start(decoder, frame, rate))
        Report("the thread that decodes it could not start");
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

void AudioPlayer::OnUnheardTimeout()
{
    unheard = nullptr;
    if (mode == Mode::Playing && !(stream && Pa().pa_stream_get_state(stream) == PA_STREAM_READY))
        Report("the sound server has not taken it within 5 seconds");
}

void AudioPlayer::OpenStream(pa_context* context)
{
    pa_sample_spec sampleFormat {};
    sampleFormat.format = PA_SAMPLE_S16NE;
    sampleFormat.rate = static_cast<std::uint32_t>(rate);
    sampleFormat.channels = static_cast<std::uint8_t>(channels);
    stream = Pa().pa_stream_new(context, "Belvane", &sampleFormat, nullptr);
    if (!stream) {
        Report("the sound server refused a stream for it");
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

void AudioPlayer::OnStreamState()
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
void AudioPlayer::StreamFailed()
{
    DropStream();
    if (mode != Mode::Playing || restart)
        return;
    restart = output->After(
        SoundOutput::kRetryUs,
        [](pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
            api->time_free(event);
            auto* player = static_cast<AudioPlayer*>(self);
            player->restart = nullptr;
            if (player->output->ReadyContext())
                player->OnOutputReady();
        },
        this);
}

void AudioPlayer::DropStream()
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

void AudioPlayer::Feed()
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
        std::fill(samples.begin() + got * channels, samples.begin() + (got + silence) * channels, std::int16_t { 0 });
    }
    const std::int64_t total = got + silence;
    if (total > 0 && !startedAtUs)
        startedAtUs = Pa().pa_rtclock_now();
    if (total > 0)
        Pa().pa_stream_write(
            stream, samples.data(), static_cast<size_t>(total * bytesPerFrame), nullptr, 0, PA_SEEK_RELATIVE);
}
