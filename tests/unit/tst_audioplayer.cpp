// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AudioPlayerFactory.h"
#include "platform/sound/DecodeAhead.h"
#include "platform/sound/SoundDecoder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sndfile.h>
#include <vector>

namespace {
// Tests sound decoding, the players and reading ahead, using real files written to a temporary
// folder and no reachable sound server. Two writers make ramps and beeps of known content, a
// decoder or player opens them, and lengths, samples and positions are compared with worked-out
// numbers. The players' reports land in the two lists here, where both the texts and how often
// they came are checked. Reports from the sound thread arrive through the event loop, so a test
// expecting one must run it. The last test swaps the file for a source whose reads hang.
class RecordingMessages final : public IMessageBoxes {
public:
    void ShowError(const QString& text) override { blocking.push_back(text); }
    void ShowErrorNonBlocking(const QString& text) override { nonBlocking.push_back(text); }
    QStringList blocking;
    QStringList nonBlocking;
};

// Writes a sound whose frame i holds the sample i * step + channel in every channel c.
bool WriteRamp(const QString& path, int format, int rate, int channels, int frames, int step = 1)
{
    // For writing, libsndfile takes rate, channels and format from this struct; the other fields
    // stay zero.
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Samples are interleaved: frame i starts at index i * channels, so channel 2 of frame 1 in a
    // four-channel file is at index 6.
    std::vector<short> samples(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)]
                = static_cast<short>((i * step + c * 100) % 30000);
    // Counts frames, not samples: one frame is one short for each channel.
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return true;
}

// Writes a mono sine with a peak of 12000. A step of 0.1 radian for each frame makes a period of
// about 63 frames, which is near 700 Hz at a rate of 44100.
bool WriteBeep(const QString& path, int format, int rate, int frames)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = static_cast<short>(12000 * std::sin(i * 0.1));
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return true;
}

// Runs the event loop until the condition holds: woken by each event, never by a fixed sleep; gives up
// after five seconds.
template <typename Condition> bool WaitForEvents(Condition condition)
{
    QDeadlineTimer deadline(5000);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running the loop, and one fulfilled in the last pass still counts.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// A sound on a stalled network mount: each read waits until the test lets reads go, and fills its
// frames with its own number (1 for the first read), so that stale samples show.
class StalledSource final : public SampleSource {
public:
    int Channels() const override { return 1; }
    // About a million frames, far more than the test takes, so the end of the sound plays no part
    // in it.
    std::int64_t Frames() const override { return 1 << 20; }
    bool Seek(std::int64_t) override { return true; }
    std::int64_t Read(std::int16_t* samples, std::int64_t maxFrames) override
    {
        std::unique_lock lock(mutex);
        // Numbered under the lock before the wait, so the read that hangs already owns its number:
        // the first fills with 1 even if it returns after the restart.
        const auto number = static_cast<std::int16_t>(++reads);
        // Wakes WaitForRead. One condition variable serves both waits, which is why every
        // notification goes to all waiters.
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        std::fill_n(samples, maxFrames, number);
        return maxFrames;
    }
    bool WaitForRead()
    {
        std::unique_lock lock(mutex);
        // The predicate also covers a read that began before this call, whose notification nobody
        // heard. False means that no read began within five seconds.
        return changed.wait_for(lock, std::chrono::seconds(5), [this] { return reads > 0; });
    }
    void Release()
    {
        const std::lock_guard lock(mutex);
        // Never set back, so every later read returns without waiting.
        released = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int reads = 0;
    bool released = false;
};

// Counts the decoding thread's reports; shared, as that thread may report after the test.
struct ReadyReports {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex; the waiting test looks only for a count above zero.
    int count = 0;
};

// libsndfile takes the container and the encoding of the samples joined in one number.
constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
}

// Qt Test calls the private slots in the order declared, initTestCase first, and runs a test once
// for each row of the slot with its name and _data.
class TstAudioPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decodesWaveChannels_data();
    void decodesWaveChannels();
    void decodesMp3();
    void seekReadsFromThere();
    void openFailures_data();
    void openFailures();
    void openedSoundIsAtItsStart();
    void withoutMediaIgnoresEverything();
    void noOutputIsReportedOncePerSound();
    void stalledReadHoldsUpNoCall();

private:
    // Shared by all tests and removed with its contents when the object goes. A test that writes a
    // name again replaces the earlier file.
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Runs before any player exists, so a player that connects later already finds the changed
// environment. The test of missing sound output depends on this.
void TstAudioPlayer::initTestCase()
{
    // No sound server for these tests, whatever the machine has: the players must cope.
    qputenv("PULSE_SERVER", "unix:/nonexistent/belvane-test/native");
    QVERIFY(dir.isValid());
}

void TstAudioPlayer::decodesWaveChannels_data()
{
    QTest::addColumn<int>("fileChannels");
    QTest::addColumn<int>("playedChannels");
    QTest::addColumn<int>("secondFrameFirstSample");
    // Frame 1 holds 1, 101, 201, 301 in channels 0 to 3.
    QTest::newRow("mono as it is") << 1 << 1 << 1;
    QTest::newRow("stereo as it is") << 2 << 2 << 1;
    // The mix is the mean of the channels: 604 / 4 = 151.
    QTest::newRow("four channels mixed down to mono") << 4 << 1 << (1 + 101 + 201 + 301) / 4;
}

void TstAudioPlayer::decodesWaveChannels()
{
    QFETCH(int, fileChannels);
    QFETCH(int, playedChannels);
    QFETCH(int, secondFrameFirstSample);
    const QString path = Path("ramp.wav");
    QVERIFY(WriteRamp(path, kWav, 22050, fileChannels, 22050));
    SoundDecoder decoder;
    QCOMPARE(decoder.Open(path).error, 0);
    QCOMPARE(decoder.SampleRate(), 22050);
    QCOMPARE(decoder.Channels(), playedChannels);
    QCOMPARE(decoder.Frames(), 22050);
    // Room for four frames of the channels played, not of those in the file: 8 samples for stereo,
    // 4 for the mixed-down file.
    std::vector<std::int16_t> samples(static_cast<size_t>(4 * playedChannels));
    QCOMPARE(decoder.Read(samples.data(), 4), 4);
    // Index playedChannels is where frame 1 begins. Frame 0 would prove less, as its first channel
    // holds 0.
    QCOMPARE(int(samples[static_cast<size_t>(playedChannels)]), secondFrameFirstSample);
    std::vector<std::int16_t> rest(static_cast<size_t>(30000 * playedChannels));
    // More is asked for than is left: the read comes back short with 22046 frames, and the next
    // one gives 0 for the end.
    QCOMPARE(decoder.Read(rest.data(), 30000), 22050 - 4);
    QCOMPARE(decoder.Read(rest.data(), 30000), 0);
    QCOMPARE(decoder.FramePosition(), decoder.Frames());
}

// MP3 is lossy, so single samples cannot be compared. The test checks the exact length and that
// the tone is still loud.
void TstAudioPlayer::decodesMp3()
{
    const QString path = Path("beep.mp3");
    QVERIFY(WriteBeep(path, kMp3, 44100, 22050));
    SoundDecoder decoder;
    QCOMPARE(decoder.Open(path).error, 0);
    QCOMPARE(decoder.SampleRate(), 44100);
    QCOMPARE(decoder.Channels(), 1);
    // The encoder's delay and padding are taken off again: the length is what was written.
    QCOMPARE(decoder.Frames(), 22050);
    std::vector<std::int16_t> samples(4096);
    std::int64_t total = 0;
    int loudest = 0;
    // Reads in blocks until one returns 0, the mark of the end; the last block may be shorter than
    // 4096 frames.
    while (const std::int64_t got = decoder.Read(samples.data(), 4096)) {
        for (std::int64_t i = 0; i < got; ++i)
            loudest = std::max(loudest, std::abs(int(samples[static_cast<size_t>(i)])));
        total += got;
    }
    QCOMPARE(total, decoder.Frames());
    // Well below the written peak of 12000, leaving room for encoding loss, yet far above silence.
    QVERIFY2(loudest > 8000, qPrintable(QString::number(loudest)));
}

void TstAudioPlayer::seekReadsFromThere()
{
    const QString path = Path("seek.wav");
    // With a step of 3, frame i holds 3 * i, so a sample tells which frame it came from. The
    // largest value is 23997, below the wrap at 30000.
    QVERIFY(WriteRamp(path, kWav, 8000, 1, 8000, 3));
    SoundDecoder decoder;
    QCOMPARE(decoder.Open(path).error, 0);
    std::vector<std::int16_t> samples(8000);
    // Reads to the end first, so that the seek to 0 has to go back and start a finished sound
    // again.
    decoder.Read(samples.data(), 8000);
    QVERIFY(decoder.Seek(0));
    QCOMPARE(decoder.Read(samples.data(), 1), 1);
    QCOMPARE(int(samples[0]), 0);
    QVERIFY(decoder.Seek(1000));
    QCOMPARE(decoder.Read(samples.data(), 1), 1);
    QCOMPARE(int(samples[0]), 3000);
}

// Each row names a path under the temporary folder and the exact message expected, with %1
// standing for the full path.
void TstAudioPlayer::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing.wav"
                                  << "The sound file %1 was not found.";
    QTest::newRow("missing folder") << "no-such-folder/a.wav"
                                    << "The sound file %1 was not found.";
    QTest::newRow("text named .wav")
        << "notes.wav"
        << "The file %1 cannot be played: it is not a wave or MP3 sound, or it is damaged.";
    QTest::newRow("empty file") << "empty.mp3"
                                << "The file %1 cannot be played: it is not a wave or MP3 sound, or it is damaged.";
    QTest::newRow("a folder") << "folder.wav"
                              << "The sound file %1 could not be read.";
}

void TstAudioPlayer::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The files are made again for every row, whichever the row opens; the two missing names are
    // never created.
    QFile notes(Path("notes.wav"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Shopping: milk, bread\n");
    notes.close();
    QFile empty(Path("empty.mp3"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QDir(dir.path()).mkpath(QStringLiteral("folder.wav"));

    // Declared before the factory and the player, so it is destroyed after them and can take their
    // reports until then.
    RecordingMessages messages;
    AudioPlayerFactory factory(messages);
    std::unique_ptr<IMediaPlayer> player = factory.Create(PlayerRole::Alarm);
    const QString path = dir.filePath(name);
    // Logged as it is shown, once for each open.
    for (int open = 0; open < 2; ++open)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(message.arg(path)));
    // The two messages announced above are used up by the two opens; a further warning fails the
    // test.
    QTest::failOnWarning(QRegularExpression());
    QVERIFY(!player->Open(path).Ok());
    QCOMPARE(messages.nonBlocking, QStringList { message.arg(path) });
    QVERIFY(messages.blocking.isEmpty());
    QVERIFY(!player->HasMedia());
    // Reported once per open: the next firing's open reports again.
    QVERIFY(!player->Open(path).Ok());
    QCOMPARE(messages.nonBlocking.size(), 2);
}

void TstAudioPlayer::openedSoundIsAtItsStart()
{
    const QString path = Path("tone.wav");
    QVERIFY(WriteBeep(path, kWav, 22050, 39690));
    RecordingMessages messages;
    AudioPlayerFactory factory(messages);
    std::unique_ptr<IMediaPlayer> player = factory.Create(PlayerRole::Preview);
    QCOMPARE(player->Open(path).error, 0);
    QVERIFY(player->HasMedia());
    // 39690 frames at 22050 a second last 1.8 seconds, so positions are in milliseconds.
    QCOMPARE(player->EndPosition(), 1800);
    QCOMPARE(player->Position(), 0);
    QVERIFY(messages.nonBlocking.isEmpty());
    // A broken file after a good one leaves the player without media.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("The sound file %1 was not found.").arg(Path("missing.wav"))));
    QVERIFY(!player->Open(Path("missing.wav")).Ok());
    QVERIFY(!player->HasMedia());
    // The length of the good sound must not linger after the failed open.
    QCOMPARE(player->EndPosition(), 0);
}

// The calls must be harmless on a player that never opened a sound, so its users need not ask
// HasMedia first.
void TstAudioPlayer::withoutMediaIgnoresEverything()
{
    RecordingMessages messages;
    AudioPlayerFactory factory(messages);
    std::unique_ptr<IMediaPlayer> player = factory.Create(PlayerRole::Alarm);
    player->Play();
    player->SeekToStart();
    player->Pause();
    player->Resume();
    player->Stop();
    QCOMPARE(player->EndPosition(), 0);
    QCOMPARE(player->Position(), 0);
    // Nothing was played, so nothing tried the sound output and nothing was reported.
    QVERIFY(messages.nonBlocking.isEmpty());
}

void TstAudioPlayer::noOutputIsReportedOncePerSound()
{
    const QString path = Path("short.wav");
    QVERIFY(WriteBeep(path, kWav, 8000, 800));
    RecordingMessages messages;
    AudioPlayerFactory factory(messages);
    std::unique_ptr<IMediaPlayer> alarm = factory.Create(PlayerRole::Alarm);
    const QString noOutput = QStringLiteral("No sound output is available, so Belvane's sounds cannot be heard.");
    // Logged with its cause, once for each sound.
    const QRegularExpression logged(QStringLiteral("^A sound cannot be heard: the sound server could not be reached"));
    // Each ignoreMessage accounts for one warning, so two are needed for the two opened sounds. A
    // third would fail the test, and so would a missing one.
    QTest::ignoreMessage(QtWarningMsg, logged);
    QTest::ignoreMessage(QtWarningMsg, logged);
    QTest::failOnWarning(QRegularExpression());
    // Opening succeeds without sound output; the lack of it shows only once the sound is played.
    QCOMPARE(alarm->Open(path).error, 0);
    alarm->Play();
    // The failed connection is reported from the sound thread, through the event loop.
    QVERIFY(WaitForEvents([&] { return !messages.nonBlocking.isEmpty(); }));
    // More calls on the same opened sound, which must not bring a second report. The exact list of
    // two at the end would show one.
    alarm->SeekToStart();
    alarm->Play();
    alarm->Pause();
    alarm->Resume();
    // Nothing sounds, so nothing reaches its end and the tick never restarts it.
    QCOMPARE(alarm->Position(), 0);
    // 800 frames at 8000 a second are 100 ms: the length is known though nothing sounds.
    QCOMPARE(alarm->EndPosition(), 100);
    // The next reminder opens its sound again and is told again.
    QCOMPARE(alarm->Open(path).error, 0);
    alarm->Play();
    QVERIFY(WaitForEvents([&] { return messages.nonBlocking.size() == 2; }));
    QCOMPARE(messages.nonBlocking, (QStringList { noOutput, noOutput }));
    QVERIFY(messages.blocking.isEmpty());
}

// What the stream's callback and the player's calls do (take samples, stop, start again) returns at
// once while a read hangs; once it comes back, what it read before the new start is dropped.
void TstAudioPlayer::stalledReadHoldsUpNoCall()
{
    // Shared with the decoder, whose thread may still be inside a read when this function returns.
    auto source = std::make_shared<StalledSource>();
    auto reports = std::make_shared<ReadyReports>();
    DecodeAhead ahead([reports] {
        const std::lock_guard lock(reports->mutex);
        ++reports->count;
        reports->changed.notify_all();
    });
    QVERIFY(ahead.Start(source, 0, 4096));
    // Without this wait the calls below could run before the read began, and the test would pass
    // without any stall.
    QVERIFY(source->WaitForRead());

    // Made on a thread of their own, so that a call that blocks shows as a timeout here instead of
    // hanging the whole test.
    auto calls = std::async(std::launch::async, [&] {
        std::int16_t samples[256] {};
        const DecodeAhead::Taken taken = ahead.Take(samples, 256);
        ahead.Stop();
        const bool restarted = ahead.Start(source, 0, 4096);
        // An empty take during a stall must not look like the end of the sound.
        return taken.frames == 0 && !taken.atEnd && restarted;
    });
    const bool returned = calls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Released before the result is checked: a failed check leaves the function, and the
    // destructor of a future from std::async waits for its thread, which would never finish while
    // the read hung.
    source->Release();
    QVERIFY2(returned, "a call waited for the stalled read");
    QVERIFY(calls.get());

    {
        std::unique_lock lock(reports->mutex);
        // Waits for the decoding thread to report, as a take before that could find nothing.
        QVERIFY(reports->changed.wait_for(lock, std::chrono::seconds(5), [&] { return reports->count > 0; }));
    }
    std::int16_t samples[256] {};
    const DecodeAhead::Taken taken = ahead.Take(samples, 256);
    QCOMPARE(taken.frames, 256);
    // The hanging read was number 1 and began before the restart, so its samples are all 1. What
    // was read for the new start holds 2 or more.
    QVERIFY2(samples[0] >= 2, "samples read before the new start were kept");
}

// Supplies a QCoreApplication, and with it the event loop that WaitForEvents runs, without needing
// a display.
QTEST_GUILESS_MAIN(TstAudioPlayer)
#include "tst_audioplayer.moc"
