#include "platform/AudioPlayer.h"

#include "platform/SoundDecoder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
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

// One sound at a time: the decoder feeds a Qt audio sink in push mode from a short timer, so the
// first samples go out the moment the stream is open and every byte handed over is counted.
class AudioPlayer final : public IMediaPlayer {
public:
    AudioPlayer(IMessageBoxes& messageBoxes, std::shared_ptr<AudioPlayerFactory::OutputState> outputState, int buffer)
        : messages(messageBoxes)
        , output(std::move(outputState))
        , bufferMs(buffer)
    {
        feedTimer.setTimerType(Qt::PreciseTimer);
        feedTimer.setInterval(std::clamp(bufferMs / 4, 5, 20));
        QObject::connect(&feedTimer, &QTimer::timeout, [this] { Feed(); });
    }

    ~AudioPlayer() override
    {
        // Closing a stream makes the server announce the sink's change, and Qt 6.4's audio engine,
        // torn down at exit without taking its lock, can abort on that announcement. A player goes
        // only when the program ends, so its stream is silenced instead and ends with the process.
        feedTimer.stop();
        if (sink) {
            QObject::disconnect(sink.get(), nullptr, nullptr, nullptr);
            sink->setVolume(0);
            static_cast<void>(sink.release());
        }
    }

    bool Open(const QString& path) override
    {
        StopSink();
        mode = Mode::Stopped;
        restFrame = 0;
        const SoundDecoder::OpenResult result = decoder.Open(path);
        if (result != SoundDecoder::OpenResult::Ok) {
            messages.ShowErrorNonBlocking(OpenErrorText(result, path));
            return false;
        }
        return true;
    }

    void Play() override
    {
        if (!decoder.IsOpen())
            return;
        if (mode == Mode::Paused) {
            Resume();
            return;
        }
        // Playing goes on from where it is; a sound at its end stays there, as a media window does.
        if (mode == Mode::Playing || restFrame >= decoder.Frames())
            return;
        StartSink(restFrame);
    }

    void SeekToStart() override
    {
        StopSink();
        mode = Mode::Stopped;
        restFrame = 0;
    }

    void Stop() override
    {
        if (mode == Mode::Playing)
            restFrame = CurrentFrame();
        StopSink();
        mode = Mode::Stopped;
    }

    void Pause() override
    {
        if (mode != Mode::Playing)
            return;
        restFrame = CurrentFrame();
        feedTimer.stop();
        if (sink)
            sink->suspend();
        mode = Mode::Paused;
    }

    void Resume() override
    {
        if (mode != Mode::Paused)
            return;
        mode = Mode::Playing;
        if (sink && sink->state() == QAudio::SuspendedState) {
            sink->resume();
            Feed();
        }
    }

    std::int64_t EndPosition() const override { return decoder.IsOpen() ? FramesToMs(decoder.Frames()) : 0; }
    std::int64_t Position() const override { return decoder.IsOpen() ? FramesToMs(CurrentFrame()) : 0; }
    bool HasMedia() const override { return decoder.IsOpen(); }

private:
    enum class Mode { Stopped, Playing, Paused };

    std::int64_t FramesToMs(std::int64_t frames) const
    {
        return decoder.SampleRate() > 0 ? frames * 1000 / decoder.SampleRate() : 0;
    }

    int BytesPerFrame() const { return decoder.Channels() * static_cast<int>(sizeof(std::int16_t)); }

    // Where the listener is: what the sound server has played of the frames handed to it.
    std::int64_t CurrentFrame() const
    {
        if (mode != Mode::Playing || !stream || sink->state() == QAudio::StoppedState)
            return restFrame;
        const std::int64_t rate = decoder.SampleRate();
        const std::int64_t playedUs = sink->processedUSecs();
        const std::int64_t deliveredUs = delivered * 1000000 / rate;
        // The server counts whole microseconds; a millisecond covers the rounding.
        if (decoderDone && playedUs + 1000 >= deliveredUs)
            return decoder.Frames();
        const std::int64_t played = std::min(delivered, playedUs * rate / 1000000);
        return std::min(startFrame + played, decoder.Frames());
    }

    bool OutputAvailable()
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            return true;
        ReportNoOutput();
        return false;
    }

    void ReportNoOutput()
    {
        if (output->reported)
            return;
        output->reported = true;
        messages.ShowErrorNonBlocking(
            QStringLiteral("No sound output is available, so Belvane's sounds cannot be heard."));
    }

    void StartSink(std::int64_t frame)
    {
        mode = Mode::Playing;
        startFrame = restFrame = frame;
        if (!OutputAvailable())
            return;
        QAudioFormat format;
        format.setSampleRate(decoder.SampleRate());
        format.setChannelCount(decoder.Channels());
        format.setSampleFormat(QAudioFormat::Int16);
        if (sink && sink->format() != format)
            sink.release()->deleteLater();
        if (!sink) {
            sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
            QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(), [this](QAudio::State) {
                if (sink && (sink->error() == QAudio::FatalError || sink->error() == QAudio::OpenError))
                    ReportNoOutput();
            });
        }
        decoder.Seek(frame);
        delivered = 0;
        decoderDone = false;
        silenceLeft = 0;
        pending.clear();
        // The sink keeps the buffer the server granted last time, which only ever shrinks.
        sink->setBufferSize(format.bytesForDuration(static_cast<qint64>(bufferMs) * 1000));
        stream = sink->start();
        if (!stream) {
            ReportNoOutput();
            return;
        }
        Feed();
        feedTimer.start();
    }

    void StopSink()
    {
        feedTimer.stop();
        stream = nullptr;
        if (sink && sink->state() != QAudio::StoppedState)
            sink->stop();
    }

    // Hands the server as much as it will take. After the sound, a buffer's worth of silence lets a
    // sound shorter than the server's pre-buffer start, and lets the last samples play out.
    void Feed()
    {
        if (mode != Mode::Playing || !stream)
            return;
        const int bytesPerFrame = BytesPerFrame();
        for (;;) {
            if (pending.isEmpty()) {
                if (!decoderDone) {
                    constexpr std::int64_t kChunkFrames = 2048;
                    samples.resize(static_cast<size_t>(kChunkFrames * decoder.Channels()));
                    const std::int64_t got = decoder.Read(samples.data(), kChunkFrames);
                    delivered += got;
                    if (got < kChunkFrames) {
                        decoderDone = true;
                        silenceLeft = sink->bufferSize() - sink->bufferSize() % bytesPerFrame;
                    }
                    pending.append(reinterpret_cast<const char*>(samples.data()), got * bytesPerFrame);
                } else if (silenceLeft > 0) {
                    pending.fill('\0', silenceLeft);
                    silenceLeft = 0;
                } else {
                    feedTimer.stop();
                    return;
                }
                if (pending.isEmpty())
                    continue;
            }
            const qint64 room = sink->bytesFree();
            const qint64 chunk = std::min<qint64>(room, pending.size()) / bytesPerFrame * bytesPerFrame;
            if (chunk <= 0)
                return;
            const qint64 written = stream->write(pending.constData(), chunk);
            if (written <= 0)
                return;
            pending.remove(0, written);
        }
    }

    IMessageBoxes& messages;
    std::shared_ptr<AudioPlayerFactory::OutputState> output;
    int bufferMs;
    SoundDecoder decoder;
    std::unique_ptr<QAudioSink> sink;
    QIODevice* stream = nullptr;
    QTimer feedTimer;
    Mode mode = Mode::Stopped;
    // Where the running sink began, and the position while nothing plays.
    std::int64_t startFrame = 0;
    std::int64_t restFrame = 0;
    // Frames decoded and handed on since the sink started; what is decoded but not yet taken.
    std::int64_t delivered = 0;
    bool decoderDone = false;
    qint64 silenceLeft = 0;
    QByteArray pending;
    std::vector<std::int16_t> samples;
};
}

AudioPlayerFactory::AudioPlayerFactory(IMessageBoxes& messageBoxes)
    : messages(messageBoxes)
    , output(std::make_shared<OutputState>())
{
}

AudioPlayerFactory::~AudioPlayerFactory() = default;

std::unique_ptr<IMediaPlayer> AudioPlayerFactory::Create(PlayerRole)
{
    return std::make_unique<AudioPlayer>(messages, output, bufferMs);
}
