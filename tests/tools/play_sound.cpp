// SPDX-License-Identifier: GPL-3.0-or-later
// Test-only: plays a sound through the real player, looping it the way the window's tick does,
// so that system tests can hear the player without the window.
#include "engine/SoundPath.h"
#include "platform/sound/AudioPlayerFactory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace {
// Resolves the one sound named on the command line, opens it with the alarm player and restarts it
// from a timer until the set time is up. The player, the clock and the play count are locals of
// main that the timer callbacks share by reference, so they are used only while the event loop
// runs inside main. Progress goes to stdout as timed lines and the player's error messages go to
// stderr.
class StderrMessages final : public IMessageBoxes {
public:
    void ShowError(const QString& text) override { Print(text); }
    void ShowErrorNonBlocking(const QString& text) override { Print(text); }

private:
    static void Print(const QString& text)
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        std::fflush(stderr);
    }
};
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the sound to play"));
    parser.addOption({ QStringLiteral("seconds"), QStringLiteral("how long to keep it looping"), QStringLiteral("s"),
        QStringLiteral("10") });
    parser.addOption({ QStringLiteral("tick-ms"), QStringLiteral("interval of the looping check"), QStringLiteral("ms"),
        QStringLiteral("1000") });
    parser.addOption(
        { QStringLiteral("pause-at"), QStringLiteral("pause once, this long after the start"), QStringLiteral("ms") });
    parser.addOption({ QStringLiteral("resume-at"),
        QStringLiteral("play again after the pause, this long after the start"), QStringLiteral("ms") });
    parser.addHelpOption();
    parser.process(app);
    // showHelp prints the usage and ends the process with status 2, so exactly one argument is
    // left for front() below.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    StderrMessages messages;
    AudioPlayerFactory factory(messages);
    std::unique_ptr<IMediaPlayer> player = factory.Create(PlayerRole::Alarm);
    // Started before the path is resolved and the sound opened, so printed times include the
    // loading. The timers below count from when they are armed: after 200 ms of loading, a pause
    // at 1000 prints about 1200 ms.
    QElapsedTimer clock;
    clock.start();
    // A stored name is looked for as the window looks for it before playing.
    const QString path = ResolveSoundPath(parser.positionalArguments().front(), SoundDataDirs(), SoundFileExists);
    std::printf("resolved %s\n", qPrintable(path));
    if (!player->Open(path).Ok())
        return 1;
    std::printf("open end=%lld ms\n", static_cast<long long>(player->EndPosition()));
    player->Play();
    int plays = 1;
    std::printf("play %d at %lld ms\n", plays, static_cast<long long>(clock.elapsed()));
    // A piped stdout is block-buffered; without the flush a reader would see the lines only at
    // exit.
    std::fflush(stdout);

    QTimer tick;
    // The end is noticed only on a tick: with 1000 ms ticks, a 2300 ms sound starts again at about
    // 3000 ms. A position short of the end is only printed, so a sound paused midway stays paused.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const std::int64_t end = player->EndPosition();
        const std::int64_t position = player->Position();
        if (end == position) {
            player->SeekToStart();
            player->Play();
            ++plays;
            std::printf("play %d at %lld ms\n", plays, static_cast<long long>(clock.elapsed()));
        } else {
            std::printf("tick at %lld ms: position %lld of %lld\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(position), static_cast<long long>(end));
        }
        std::fflush(stdout);
    });
    tick.start(parser.value(QStringLiteral("tick-ms")).toInt());
    // The preview's "||" then ">": a paused player resumes through Play, as the window's button does.
    if (parser.isSet(QStringLiteral("pause-at"))) {
        QTimer::singleShot(parser.value(QStringLiteral("pause-at")).toInt(), &app, [&] {
            player->Pause();
            std::printf("paused at %lld ms: position %lld\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(player->Position()));
            std::fflush(stdout);
        });
    }
    if (parser.isSet(QStringLiteral("resume-at"))) {
        QTimer::singleShot(parser.value(QStringLiteral("resume-at")).toInt(), &app, [&] {
            // Printed before Resume, so it can be compared with the position printed at the pause.
            std::printf("resumed at %lld ms: position %lld\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(player->Position()));
            player->Resume();
            std::fflush(stdout);
        });
    }
    // The tick stops first; otherwise it could start the sound again after Stop.
    QTimer::singleShot(parser.value(QStringLiteral("seconds")).toInt() * 1000, &app, [&] {
        tick.stop();
        player->Stop();
        // As a user stops a sound some time before leaving; the server's news of it settles first.
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    });
    const int status = app.exec();
    std::printf("plays=%d\n", plays);
    return status;
}
