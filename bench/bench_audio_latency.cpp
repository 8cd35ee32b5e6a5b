// SPDX-License-Identifier: GPL-3.0-or-later
// How long after Play() a sound is heard: plays each file repeatedly through the real player while
// parec records the sink's monitor, and times the first loud sample of each play against the call.
// The recorder's own latency is included, so the figures are upper bounds. Run it through
// bench_audio_latency.sh, which provides a PulseAudio null sink.
#include "platform/sound/AudioPlayerFactory.h"
#include "platform/sound/SoundDecoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#if defined(BELVANE_BENCH_QMEDIAPLAYER)
#include <QAudioOutput>
#include <QMediaPlayer>
#endif
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {
// Each trial goes through Measure, which waits for silence, notes the recorder's clock, starts the
// player and waits for a loud sample stamped after that moment. The recorder's samples arrive only
// while the event loop turns, and WaitUntil is what turns it, so a plain sleep in its place would
// leave nothing to find. The delay, less the time the file itself takes to become loud, goes into
// a Stats for the case. main repeats this for each file and buffer size, once for opening and once
// for rewinding.
constexpr int kRate = 48000;
// Threshold on 16-bit samples, about 4.6% of full scale. The recorder and FileOnsetMs must share
// it, or the onset subtracted from a delay would be a different point of the sound than the one
// heard.
constexpr int kLoud = 1500;

// Sends the player's errors to stderr, so stdout holds just the result lines.
class QuietMessages final : public IMessageBoxes {
public:
    void ShowError(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void ShowErrorNonBlocking(const QString& text) override { ShowError(text); }
};

// The monitor of the sink, as timestamped samples.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const QString& source)
    {
        // Connected before the start, so the first bytes already reach Read().
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { Read(); });
        // The format has to match Read(), which takes the bytes as signed 16-bit mono and turns
        // sample counts into time with kRate.
        process.start(QStringLiteral("parec"),
            { QStringLiteral("-d"), source, QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRate),
                QStringLiteral("--latency-msec=5") });
        clock.start();
    }
    // The lambda above uses this object, and process, declared first, is destroyed after buffer
    // and onsets. Ending parec here lets a last Read() run while those members still exist.
    ~MonitorRecorder()
    {
        process.kill();
        process.waitForFinished(2000);
    }
    bool Started() { return process.waitForStarted(3000); }

    // When the next loud sample after `after` (ms on this recorder's clock) was captured.
    std::optional<double> LoudAfter(double after) const
    {
        // Entries are appended in order of arrival, so the first match is the earliest loud sample
        // of this play; older plays are passed over by their time.
        for (const auto& [ms, loud] : onsets)
            if (ms >= after && loud)
                return ms;
        return std::nullopt;
    }
    // Whether everything captured in the last `ms` was quiet.
    bool QuietFor(double ms) const { return lastLoudMs < Now() - ms && Now() - firstDataMs > ms; }
    double Now() const { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }
    bool HasData() const { return firstDataMs >= 0; }

private:
    void Read()
    {
        // Taken before the data is fetched, as the samples are dated backwards from it. With 480
        // samples waiting, the first is put 10 ms earlier (480 * 1000 / 48000).
        const double arrived = Now();
        buffer += process.readAllStandardOutput();
        const qsizetype samples = buffer.size() / 2;
        if (samples == 0)
            return;
        if (firstDataMs < 0)
            firstDataMs = arrived;
        const auto* data = reinterpret_cast<const std::int16_t*>(buffer.constData());
        for (qsizetype i = 0; i < samples; ++i) {
            if (std::abs(data[i]) < kLoud)
                continue;
            // The sample was captured as long before the read as the samples after it last.
            const double at = arrived - static_cast<double>(samples - i) * 1000.0 / kRate;
            onsets.emplace_back(at, true);
            // Uses the arrival, which is later than the capture, so QuietFor errs towards waiting
            // longer.
            lastLoudMs = std::max(lastLoudMs, arrived);
        }
        // An odd last byte is half a sample; it stays in the buffer and is completed by the next
        // read.
        buffer.remove(0, samples * 2);
    }

    QProcess process;
    QElapsedTimer clock;
    QByteArray buffer;
    std::vector<std::pair<double, bool>> onsets;
    // Far in the past, so a recording with no loud sample yet can count as quiet.
    double lastLoudMs = -1e9;
    double firstDataMs = -1;
};

// Returns without a word on a timeout, so callers test the condition again. The 2 ms steps don't
// blur the figures, since an onset's time comes from its sample's position and not from when the
// wait ended.
void WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// How far into the file its first loud sample lies, so that a fade-in is not counted as latency.
double FileOnsetMs(const QString& path)
{
    SoundDecoder decoder;
    // A file that can't be opened, or never gets loud, has an onset of 0, and nothing is
    // subtracted from its delays.
    if (!decoder.Open(path).Ok())
        return 0;
    std::vector<std::int16_t> samples(4096 * static_cast<size_t>(decoder.Channels()));
    std::int64_t frame = 0;
    for (;;) {
        const std::int64_t got = decoder.Read(samples.data(), 4096);
        if (got == 0)
            return 0;
        for (std::int64_t i = 0; i < got * decoder.Channels(); ++i)
            if (std::abs(samples[static_cast<size_t>(i)]) >= kLoud) {
                // Samples are interleaved, so the index is divided by the channels. In a stereo
                // file at 44100 Hz, i = 628 in the second block is frame 4096 + 314 = 4410, or 100
                // ms.
                const std::int64_t loudFrame = frame + i / decoder.Channels();
                return static_cast<double>(loudFrame) * 1000.0 / decoder.SampleRate();
            }
        frame += got;
    }
}

struct Stats {
    std::vector<double> values;
    int missed = 0;
    QString Summary() const
    {
        if (values.empty())
            return QStringLiteral("no onset heard (%1 missed)").arg(missed);
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Takes the sample at the rounded-down rank, without interpolation: of 20 values, the
        // median is index 9 (9.5) and p90 index 17 (17.1).
        const auto at
            = [&](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
        return QStringLiteral("min %1  median %2  p90 %3  max %4 ms  (n=%5, missed %6)")
            .arg(sorted.front(), 0, 'f', 1)
            .arg(at(0.5), 0, 'f', 1)
            .arg(at(0.9), 0, 'f', 1)
            .arg(sorted.back(), 0, 'f', 1)
            .arg(sorted.size())
            .arg(missed);
    }
};

// What the server reports for the playing streams: the client buffer and the sink's latency, in ms.
QString StreamLatencies()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("sink-inputs") });
    pactl.waitForFinished(3000);
    QStringList found;
    for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Lines worded otherwise are skipped, so translated pactl output gives an empty string.
        if (trimmed.startsWith(QLatin1String("Buffer Latency:"))
            || trimmed.startsWith(QLatin1String("Sink Latency:"))) {
            const QString name = trimmed.section(QLatin1Char(':'), 0, 0);
            // The first word after the colon, in microseconds: 12500 becomes 12.5 ms.
            const double us = trimmed.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0).toDouble();
            found.push_back(QStringLiteral("%1 %2 ms").arg(name.toLower()).arg(us / 1000.0, 0, 'f', 1));
        }
    }
    return found.join(QStringLiteral(", "));
}

// One measurement: start() begins playback; the result is the delay to the first loud sample.
void Measure(MonitorRecorder& recorder, double fileOnset, const std::function<void()>& start,
    const std::function<void()>& stop, Stats& stats, QString* latencies = nullptr)
{
    // Lets the previous play's tail die away, or it would be taken for this onset. After 3 s the
    // trial goes ahead regardless.
    WaitUntil([&] { return recorder.QuietFor(150); }, 3000);
    // Read before start(), so whatever start() does, opening the file included, counts as latency.
    const double called = recorder.Now();
    start();
    WaitUntil([&] { return recorder.LoudAfter(called).has_value(); }, 2000);
    const std::optional<double> heard = recorder.LoudAfter(called);
    // Asked before stop(), while the stream is still playing and listed by the server.
    if (latencies)
        *latencies = StreamLatencies();
    stop();
    // Called at 5000 ms, heard at 5130 with a file onset of 40, gives 90 ms. A play not heard
    // within 2 s is counted as missed and kept out of the figures.
    if (heard)
        stats.values.push_back(*heard - called - fileOnset);
    else
        ++stats.missed;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("sounds to play"));
    parser.addOption({ QStringLiteral("monitor"), QStringLiteral("the source to record"), QStringLiteral("name") });
    parser.addOption(
        { QStringLiteral("trials"), QStringLiteral("plays per case"), QStringLiteral("n"), QStringLiteral("20") });
    parser.addOption({ QStringLiteral("buffers"), QStringLiteral("buffer sizes to try, in ms"), QStringLiteral("list"),
        QStringLiteral("50,100,200") });
    // Known to both builds, so that one without Qt Multimedia can explain itself rather than
    // reject an unknown option.
    parser.addOption({ QStringLiteral("qmediaplayer"), QStringLiteral("also time QMediaPlayer, for comparison") });
    parser.addHelpOption();
    parser.process(app);
    const int trials = parser.value(QStringLiteral("trials")).toInt();
#if !defined(BELVANE_BENCH_QMEDIAPLAYER)
    if (parser.isSet(QStringLiteral("qmediaplayer"))) {
        std::fprintf(stderr, "--qmediaplayer: built without Qt Multimedia (install qt6-multimedia-dev and rebuild)\n");
        return 2;
    }
#endif

    MonitorRecorder recorder(parser.value(QStringLiteral("monitor")));
    if (!recorder.Started()) {
        std::fprintf(stderr, "parec did not start\n");
        return 1;
    }
    // A started parec may not have delivered anything yet, and QuietFor relies on the time of the
    // first data.
    WaitUntil([&] { return recorder.HasData(); }, 3000);
    if (!recorder.HasData()) {
        std::fprintf(stderr, "no data from the monitor\n");
        return 1;
    }

    QuietMessages messages;
    for (const QString& file : parser.positionalArguments()) {
        const double onset = FileOnsetMs(file);
        const QString name = QFileInfo(file).fileName();
        for (const QString& buffer : parser.value(QStringLiteral("buffers")).split(QLatin1Char(','))) {
            // A new factory and player for each buffer size; the player, declared later, is
            // destroyed before its factory.
            AudioPlayerFactory factory(messages);
            factory.SetBufferMs(buffer.toInt());
            std::unique_ptr<IMediaPlayer> player = factory.Create(PlayerRole::Alarm);
            Stats firstPlays;
            Stats replays;
            QString latencies;
            for (int i = 0; i < trials; ++i) {
                // A firing opens the file and plays it; the tick's loop seeks and plays.
                Measure(
                    recorder, onset, [&] { player->Open(file), player->Play(); }, [&] { player->Stop(); }, firstPlays,
                    i == 0 ? &latencies : nullptr);
                // Replays on the player opened just above, so the difference between the two cases
                // is the cost of opening against seeking.
                Measure(
                    recorder, onset, [&] { player->SeekToStart(), player->Play(); }, [&] { player->Stop(); }, replays);
            }
            std::printf("%-10s buffer %3s ms  open+play: %s\n", qPrintable(name), qPrintable(buffer),
                qPrintable(firstPlays.Summary()));
            std::printf("%-10s buffer %3s ms  seek+play: %s\n", qPrintable(name), qPrintable(buffer),
                qPrintable(replays.Summary()));
            std::printf(
                "%-10s buffer %3s ms  server: %s\n", qPrintable(name), qPrintable(buffer), qPrintable(latencies));
            // Shows each case as it finishes, even when stdout is a pipe.
            std::fflush(stdout);
        }
#if defined(BELVANE_BENCH_QMEDIAPLAYER)
        if (parser.isSet(QStringLiteral("qmediaplayer"))) {
            QMediaPlayer media;
            QAudioOutput output;
            media.setAudioOutput(&output);
            media.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
            // Loading is finished before the trials, so these figures compare with seek+play, not
            // open+play.
            WaitUntil([&] { return media.mediaStatus() == QMediaPlayer::LoadedMedia; }, 3000);
            Stats plays;
            for (int i = 0; i < trials; ++i) {
                Measure(
                    recorder, onset, [&] { media.setPosition(0), media.play(); }, [&] { media.stop(); }, plays);
            }
            std::printf("%-10s QMediaPlayer     play: %s\n", qPrintable(name), qPrintable(plays.Summary()));
            std::fflush(stdout);
        }
#endif
    }
    // Missed onsets show only in the printed lines; they don't change the exit status.
    return 0;
}
