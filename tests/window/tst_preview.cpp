// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SoundPath.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Gives null for a control that is not a push button. The callers use the result at once, so only
// the ids of push buttons may be passed.
QPushButton* Button(const CAlarmDlg& dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg.Control(id));
}

QString SoundEdit(const CAlarmDlg& dlg)
{
    return qobject_cast<QLineEdit*>(dlg.Control(IDC_SOUND_FILE))->text();
}

// The preview's state as the three buttons and the preview player show it; whether a play opens
// the file again shows in the player's calls.
QString PreviewState(const FakePlatform& fake, const CAlarmDlg& dlg)
{
    // The preview player does not exist until the preview is first used, and having none counts as
    // silence.
    const bool sounding = fake.players.preview && fake.players.preview->IsPlaying();
    // One character for each button, with a dot for a disabled one. While a sound plays only pause
    // and stop are enabled, which gives ".|X".
    const QString buttons = QStringLiteral("%1%2%3")
                                .arg(Button(dlg, IDC_PREVIEW_PLAY)->isEnabled() ? '>' : '.')
                                .arg(Button(dlg, IDC_PREVIEW_PAUSE)->isEnabled() ? '|' : '.')
                                .arg(Button(dlg, IDC_PREVIEW_STOP)->isEnabled() ? 'X' : '.');
    if (!sounding && buttons == QLatin1String(">.."))
        return QStringLiteral("Stopped");
    if (sounding && buttons == QLatin1String(".|X"))
        return QStringLiteral("Playing");
    if (!sounding && buttons == QLatin1String(">.X"))
        return QStringLiteral("Paused");
    // Buttons and player disagree. The raw picture is returned, such as ">.. sounding", so that a
    // failed comparison shows what was wrong.
    return buttons + (sounding ? QStringLiteral(" sounding") : QStringLiteral(" silent"));
}

// Presses a preview button as a user does: a disabled one does nothing.
void Press(CAlarmDlg& dlg, const QString& caption)
{
    // Whatever is neither play nor pause counts as stop, so a mistyped caption would press stop.
    const int id = caption == QLatin1String(">") ? IDC_PREVIEW_PLAY
        : caption == QLatin1String("||")         ? IDC_PREVIEW_PAUSE
                                                 : IDC_PREVIEW_STOP;
    Button(dlg, id)->click();
}

// Finds the tone by the program's own search, so the expected path is right wherever the data
// folder lies on the machine running the test.
QString Tone()
{
    return DefaultTonePath(SoundDataDirs(), SoundFileExists);
}

// What the next play of the preview opens, read by stopping it and playing it again.
QString OpenedByNextPlay(FakePlatform& fake, CAlarmDlg& dlg)
{
    // Stopping first matters: from a pause, play would resume and open nothing. When the preview
    // is stopped already, the button is disabled and this press does nothing. The preview is left
    // playing.
    Press(dlg, "X");
    Press(dlg, ">");
    const QStringList& calls = fake.players.preview->calls;
    // A play from the stopped state ends the calls with an open and a play, so the open is the
    // last but one.
    return calls.size() >= 2 ? calls.at(calls.size() - 2) : QString();
}

// A daily alarm with this sound falls due on the next tick and rings (without a prompt).
void RingReminder(FakePlatform& fake, CAlarmDlg& dlg, const QByteArray& soundFile)
{
    OpenAlarms(dlg, fake, Fixtures::Alarms({ Fixtures::WithSound(Fixtures::Daily("12:05:10 AM", "Ring"), soundFile) }));
    // Start-up leaves the clock at 12:05:09 AM; the tick of 12:05:10 AM comes a second later.
    fake.Advance(1500);
    QVERIFY(fake.players.alarm);
}
}

// Drives the sound preview through its buttons and a fake player that writes down each call, with
// time moved by the fake clock. The preview and the ringing alarm use separate players, both made
// only on first use, so a null player is itself a result the tests check. Most tests compare the
// shown state and the calls together: the state alone would not tell a resume from a fresh start,
// nor a refused file from one that was opened.
class TstPreview : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row. The dialogs are locals of
    // the tests, so a top-level widget still present here has outlived its test.
    void cleanup();

    void startsStoppedWithoutAPlayer();
    void stateTable_data();
    void stateTable();
    void pauseResumesWherePaused();
    void stopThenPlayStartsOver();
    void loopsOnTheTickUntilPausedOrStopped();
    void silenceAfterTheEndStays_data();
    void silenceAfterTheEndStays();
    void browseAsksForASound();
    void browseAccepts_data();
    void browseAccepts();
    void browsedFileIsStoppedAndPlaysFromItsStart();
    void cancelledBrowseChangesNothing();
    void defaultSoundIsBelvanesOwnTone();
    void reminderFallsBackToTheTone_data();
    void reminderFallsBackToTheTone();
    void previewAndReminderSoundTogether();
};

void TstPreview::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstPreview::startsStoppedWithoutAPlayer()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    QCOMPARE(PreviewState(fake, dlg), QStringLiteral("Stopped"));
    // Three seconds of ticks without a sound to loop must not create a player either.
    fake.Advance(3000);
    // Neither player exists until it is first used, so start-up does not initialise audio.
    QCOMPARE(fake.players.created, 0);
}

// Each row is a series of presses from a fresh dialog. The expected calls are complete, so a press
// that should do nothing is proved by the absence of a call.
void TstPreview::stateTable_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("calls");
    const QString open = QStringLiteral("open ") + Tone();
    QTest::newRow(">: opens the form's sound and plays")
        << QStringList { ">" } << "Playing" << QStringList { open, "play" };
    QTest::newRow("> twice: the second is disabled")
        << QStringList { ">", ">" } << "Playing" << QStringList { open, "play" };
    QTest::newRow("||: pauses") << QStringList { ">", "||" } << "Paused" << QStringList { open, "play", "pause" };
    // Continuing after a pause is a "resume" with no second "open", which keeps the position.
    QTest::newRow("|| then >: resumes without opening")
        << QStringList { ">", "||", ">" } << "Playing" << QStringList { open, "play", "pause", "resume" };
    QTest::newRow("X: seeks to the start, which stops")
        << QStringList { ">", "X" } << "Stopped" << QStringList { open, "play", "seek start" };
    // Stopping forgets the opened sound as far as play is concerned: the file is opened again, so
    // a sound changed in the form meanwhile would be picked up.
    QTest::newRow("X then >: opens again and plays")
        << QStringList { ">", "X", ">" } << "Playing" << QStringList { open, "play", "seek start", open, "play" };
    QTest::newRow("X while paused") << QStringList { ">", "||", "X" } << "Stopped"
                                    << QStringList { open, "play", "pause", "seek start" };
    QTest::newRow("X while paused, then >: plays, not resumes") << QStringList { ">", "||", "X",
        ">" } << "Playing" << QStringList { open, "play", "pause", "seek start", open, "play" };
    // Neither press gets through, so no player is ever made and the expected calls are an empty
    // list.
    QTest::newRow("|| and X are disabled while stopped") << QStringList { "||", "X" } << "Stopped" << QStringList {};
}

void TstPreview::stateTable()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, state);
    QFETCH(QStringList, calls);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    for (const QString& press : presses)
        Press(dlg, press);
    QCOMPARE(PreviewState(fake, dlg), state);
    // In the row where every press is on a disabled button there is no player, and that has to
    // compare equal to no calls.
    QCOMPARE(fake.players.preview ? fake.players.preview->calls : QStringList {}, calls);
    QVERIFY(!fake.players.alarm);
}

// Pauses at 1200 ms and lets five seconds go by. The position must be the same before and after
// the resume, so neither the wait nor the resume moves it.
void TstPreview::pauseResumesWherePaused()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    fake.Advance(1200);
    Press(dlg, "||");
    fake.Advance(5000);
    QCOMPARE(fake.players.preview->Position(), 1200);
    Press(dlg, ">");
    QVERIFY(fake.players.preview->IsPlaying());
    QCOMPARE(fake.players.preview->Position(), 1200);
}

void TstPreview::stopThenPlayStartsOver()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    fake.Advance(1200);
    Press(dlg, "X");
    // Stopping rewinds at once and not only on the next play. The half second that follows must
    // not move the position either.
    QCOMPARE(fake.players.preview->Position(), 0);
    fake.Advance(500);
    Press(dlg, ">");
    QVERIFY(fake.players.preview->IsPlaying());
    QCOMPARE(fake.players.preview->Position(), 0);
}

void TstPreview::loopsOnTheTickUntilPausedOrStopped()
{
    FakePlatform fake;
    // Set before the first play makes the player. At 1500 ms the sound ends between two ticks, so
    // the restart has to wait for the next one.
    fake.players.soundLengthMs = 1500;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    FakeMediaPlayer& player = *fake.players.preview;
    // Counts rewinds of both origins, the loop's restarts and the stop button's own seek, so the
    // last check below has to allow for one more.
    const auto restarts = [&] { return player.calls.count(QStringLiteral("seek start")); };
    // Ends at 1.5 s; the first tick after that starts it over, and so on.
    fake.Advance(9000);
    // A sound started at 0 ends at 1.5 s and starts over at 2 s, so each round takes two seconds.
    // Restarts at 2, 4, 6 and 8 s make at least four within the nine seconds.
    const qsizetype looped = restarts();
    QVERIFY2(looped >= 4, qPrintable(player.calls.join(QLatin1Char(','))));
    // The first play came from the button and each restart adds another, hence one more play than
    // rewinds.
    QCOMPARE(player.calls.count(QStringLiteral("play")), looped + 1);
    QVERIFY(player.IsPlaying());
    fake.Advance(300);
    Press(dlg, "||");
    fake.Advance(10000);
    // Ten seconds of ticks while paused: the loop must not take a paused sound for one that has
    // ended.
    QCOMPARE(restarts(), looped);
    Press(dlg, ">");
    fake.Advance(300);
    Press(dlg, "X");
    fake.Advance(10000);
    // The one additional rewind is the stop itself. The ten seconds after it add none.
    QCOMPARE(restarts(), looped + 1);
    QVERIFY(!player.IsPlaying());
}

void TstPreview::silenceAfterTheEndStays_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("|| between the end and the next tick") << "||";
    QTest::newRow("X between the end and the next tick") << "X";
    QTest::newRow("New between the end and the next tick") << "New";
}

// Acts in the short time when the sound has ended but the loop has not restarted it yet. The
// window still counts as playing then, so each action has to call off the restart that is due.
void TstPreview::silenceAfterTheEndStays()
{
    QFETCH(QString, action);
    FakePlatform fake;
    fake.players.soundLengthMs = 1500;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    // The sound has ended at 1.5 s; the tick that would start it over is due at 2 s.
    fake.Advance(1700);
    FakeMediaPlayer& player = *fake.players.preview;
    // Confirms that the action below really comes after the end of the sound and not while it is
    // still playing.
    QCOMPARE(player.Position(), player.EndPosition());
    if (action == QLatin1String("New"))
        dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
    else
        Press(dlg, action);
    fake.Advance(5000);
    // Stopping rewinds once by itself. For the other two actions any rewind would be the loop
    // starting the sound again.
    QCOMPARE(player.calls.count(QStringLiteral("seek start")), action == QLatin1String("X") ? 1 : 0);
    QVERIFY(!player.IsPlaying());
    QCOMPARE(
        PreviewState(fake, dlg), action == QLatin1String("||") ? QStringLiteral("Paused") : QStringLiteral("Stopped"));
}

void TstPreview::browseAsksForASound()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // Queues a cancelled dialog. The request is recorded all the same, and the request is all this
    // test looks at.
    fake.fileDialogs.Queue(std::nullopt);
    Button(dlg, IDC_BROWSE_SOUND)->click();
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
    const FileDialogRequest& request = fake.fileDialogs.requests.front();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    // The suggested name stays empty even though the form already holds a sound name.
    QCOMPARE(request.initialName, QString());
    QCOMPARE(request.filters, (QStringList { "MP3 files (*.mp3)", "Wave files (*.wav)", "All files (*)" }));
}

void TstPreview::browseAccepts_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("CHIME.WAV: the extension ignores case") << "/media/tones/CHIME.WAV" << true;
    QTest::newRow("song.mp3") << "/media/tones/song.mp3" << true;
    // The "All files" filter lets the user pick any type, so the choice has to be checked after
    // the dialog closes.
    QTest::newRow("tune.mid through All files: refused") << "/media/tones/tune.mid" << false;
    QTest::newRow("no extension: refused") << "/media/tones/chime" << false;
}

void TstPreview::browseAccepts()
{
    QFETCH(QString, chosen);
    QFETCH(bool, accepted);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // A preview that is playing: a refused file must leave it so.
    Press(dlg, ">");
    // A copy taken before browsing. The player's own list grows, and the difference between the
    // two is what browsing did.
    const QStringList callsBefore = fake.players.preview->calls;
    fake.fileDialogs.Queue(chosen);
    Button(dlg, IDC_BROWSE_SOUND)->click();
    if (accepted) {
        QCOMPARE(SoundEdit(dlg), chosen);
        // Choosing a file opens it and does no more: there is no play, and the sound that was
        // playing is stopped by the open alone.
        QCOMPARE(fake.players.preview->calls.mid(callsBefore.size()), QStringList { "open " + chosen });
        QCOMPARE(PreviewState(fake, dlg), QStringLiteral("Stopped"));
    } else {
        QCOMPARE(SoundEdit(dlg), QStringLiteral("alarm.wav"));
        QCOMPARE(fake.players.preview->calls, callsBefore);
        QCOMPARE(PreviewState(fake, dlg), QStringLiteral("Playing"));
        // The state alone would not show a refused path kept for later, so this checks that the
        // next play still opens the former sound.
        QCOMPARE(OpenedByNextPlay(fake, dlg), "open " + Tone());
    }
}

void TstPreview::browsedFileIsStoppedAndPlaysFromItsStart()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    fake.fileDialogs.Queue(QStringLiteral("/media/tones/CHIME.WAV"));
    Button(dlg, IDC_BROWSE_SOUND)->click();
    Press(dlg, ">");
    // The file is opened once when it is chosen and again when play is pressed, because play from
    // the stopped state opens afresh.
    QCOMPARE(fake.players.preview->calls,
        (QStringList { "open /media/tones/CHIME.WAV", "open /media/tones/CHIME.WAV", "play" }));
    QCOMPARE(fake.players.preview->Position(), 0);
    QCOMPARE(PreviewState(fake, dlg), QStringLiteral("Playing"));
}

void TstPreview::cancelledBrowseChangesNothing()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    Press(dlg, "||");
    fake.fileDialogs.Queue(std::nullopt);
    Button(dlg, IDC_BROWSE_SOUND)->click();
    QCOMPARE(SoundEdit(dlg), QStringLiteral("alarm.wav"));
    QCOMPARE(PreviewState(fake, dlg), QStringLiteral("Paused"));
    // Open, play and pause from the two presses above; the cancelled dialog adds nothing.
    QCOMPARE(fake.players.preview->calls.size(), 3);
    QCOMPARE(OpenedByNextPlay(fake, dlg), "open " + Tone());
}

void TstPreview::defaultSoundIsBelvanesOwnTone()
{
    // The form's default is the bare name alarm.wav, which the working directory does not hold:
    // it plays Belvane's own tone from the data folder, and the form keeps the name.
    QVERIFY(!QFileInfo::exists(QStringLiteral("alarm.wav")));
    // An absolute path means the tone is found whatever the working directory is.
    QVERIFY(QFileInfo(Tone()).isAbsolute());
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    Press(dlg, ">");
    QCOMPARE(fake.players.preview->openPath, Tone());
    QCOMPARE(SoundEdit(dlg), QStringLiteral("alarm.wav"));
    // The form keeps the name, and the next play looks it up again.
    QCOMPARE(OpenedByNextPlay(fake, dlg), "open " + Tone());
}

// The sounds go from playable to hopeless. The calls show the order of the attempts, the alarm's
// own sound first and the tone second, and the last column the one warning that goes with it.
void TstPreview::reminderFallsBackToTheTone_data()
{
    QTest::addColumn<QByteArray>("soundFile");
    QTest::addColumn<bool>("toneBroken");
    QTest::addColumn<QStringList>("calls");
    // The one line the log has of it; none when the sound plays.
    QTest::addColumn<QString>("logged");
    const QString openTone = QStringLiteral("open ") + Tone();
    const QString fallback = QStringLiteral("The alarm's sound \"%1\" did not open: the fallback tone \"%2\" plays");
    QTest::newRow("playable sound plays as it is") << QByteArray("/media/tones/bell.mp3") << false
                                                   << QStringList { "open /media/tones/bell.mp3", "play" } << QString();
    QTest::newRow("broken sound: the tone plays in its place")
        << QByteArray("/media/tones/broken.wav") << false
        << QStringList { "open /media/tones/broken.wav", openTone, "play" }
        << fallback.arg(QStringLiteral("/media/tones/broken.wav"), Tone());
    // The empty path is tried like any other and fails, because the test lists it among the broken
    // ones. The tone then follows, and the warning names an empty sound.
    QTest::newRow("empty sound file: the tone")
        << QByteArray() << false << QStringList { "open ", openTone, "play" } << fallback.arg(QString(), Tone());
    // The bare name is turned into the tone's path before anything is opened. This is therefore no
    // fallback: one open, and nothing in the log.
    QTest::newRow("default name: the tone, opened once")
        << QByteArray("alarm.wav") << false << QStringList { openTone, "play" } << QString();
    // Two opens and no play. The reminder still rings, but without a sound, and a single warning
    // names both files.
    QTest::newRow("tone broken as well: silence, nothing more")
        << QByteArray("/media/tones/broken.wav") << true << QStringList { "open /media/tones/broken.wav", openTone }
        << QStringLiteral("The alarm's sound \"/media/tones/broken.wav\" did not open and neither did the fallback "
                          "tone \"%1\": the reminder is silent")
               .arg(Tone());
}

void TstPreview::reminderFallsBackToTheTone()
{
    QFETCH(QByteArray, soundFile);
    QFETCH(bool, toneBroken);
    QFETCH(QStringList, calls);
    QFETCH(QString, logged);
    FakePlatform fake;
    fake.players.brokenPaths = QStringList { "/media/tones/broken.wav", "" };
    if (toneBroken)
        fake.players.brokenPaths.push_back(Tone());
    CAlarmDlg dlg(fake.Get());
    // Has to be announced before the alarm rings. Qt Test fails the test if the message never
    // comes, so this also proves that it was logged.
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
    // The empty pattern matches every warning, so any besides the announced one fails the test. In
    // the rows without a message this proves that the log stays quiet.
    QTest::failOnWarning(QRegularExpression());
    RingReminder(fake, dlg, soundFile);
    QCOMPARE(fake.players.alarm->calls, calls);
    QCOMPARE(fake.players.alarm->IsPlaying(), !toneBroken);
    // A reminder sounds through its own player and must not bring the preview's into being.
    QVERIFY(!fake.players.preview);
}

void TstPreview::previewAndReminderSoundTogether()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    RingReminder(fake, dlg, "/media/tones/bell.mp3");
    Press(dlg, ">");
    // Stopping and restarting the preview is where a shared player would give itself away: the
    // alarm would fall silent or show further calls.
    Press(dlg, "X");
    Press(dlg, ">");
    QVERIFY(fake.players.alarm->IsPlaying());
    QVERIFY(fake.players.preview->IsPlaying());
    QCOMPARE(fake.players.alarm->calls, (QStringList { "open /media/tones/bell.mp3", "play" }));
}

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
