// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/SoundPath.h"
#include "platform/Logging.h"

#include <QFile>

namespace {
// Opens and plays the dialog's sounds on two players, one for a ringing alarm and one for the
// form's preview. An alarm that fires tries its own sound, then a fallback tone. The preview
// handlers share three flags: previewReload makes the next Play open the file again, while
// previewPaused and previewStopped choose between Resume and Play and hold back the replay. The
// clock tick runs ReplayIfAtEnd on each player, which is what makes a sound loop.
QString PlayablePath(const QByteArray& soundFile)
{
    return ResolveSoundPath(QFile::decodeName(soundFile), SoundDataDirs(), SoundFileExists);
}
}

// The players are made at their first use, so that start-up does not initialise audio.
IMediaPlayer& CAlarmDlg::AlarmPlayer()
{
    if (!alarmPlayer)
        alarmPlayer = platform.players.Create(PlayerRole::Alarm);
    return *alarmPlayer;
}

IMediaPlayer& CAlarmDlg::PreviewPlayer()
{
    if (!previewPlayer)
        previewPlayer = platform.players.Create(PlayerRole::Preview);
    return *previewPlayer;
}

void CAlarmDlg::ReplayIfAtEnd(IMediaPlayer& player)
{
    // A preview paused or stopped just after its end stays so, as its buttons say.
    if (!player.HasMedia() || (&player == previewPlayer.get() && (previewPaused || previewStopped)))
        return;
    const std::int64_t end = player.EndPosition();
    const std::int64_t position = player.Position();
    if (end == position) {
        player.SeekToStart();
        player.Play();
    }
}

void CAlarmDlg::StartAlarmSound(const QByteArray& soundFile)
{
    IMediaPlayer& player = AlarmPlayer();
    const QString path = PlayablePath(soundFile);
    if (!player.Open(path).Ok()) {
        // The player has reported why; the reminder must still be heard.
        const QString tone = DefaultTonePath(SoundDataDirs(), SoundFileExists);
        // The tests run in this order so that Open is tried only on a tone that exists and is not
        // the file that has just failed.
        if (tone.isEmpty() || tone == path || !player.Open(tone).Ok()) {
            const QString why = tone.isEmpty() ? QStringLiteral("no fallback tone is installed")
                : tone == path                 ? QStringLiteral("it is the fallback tone")
                                               : QStringLiteral("neither did the fallback tone \"%1\"").arg(tone);
            const QString silent
                = QStringLiteral("The alarm's sound \"%1\" did not open and %2: the reminder is silent");
            // Both texts go in with one arg call, so a path that itself contains "%2" is not
            // filled in.
            qCWarning(lcSound).noquote() << silent.arg(path, why);
            return;
        }
        const QString fallback
            = QStringLiteral("The alarm's sound \"%1\" did not open: the fallback tone \"%2\" plays");
        qCWarning(lcSound).noquote() << fallback.arg(path, tone);
    }
    player.Play();
}

void CAlarmDlg::OnBrowseSound()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filters = { QStringLiteral("MP3 files (*.mp3)"), QStringLiteral("Wave files (*.wav)"),
        QStringLiteral("All files (*)") };
    request.caption = QStringLiteral("Open");
    request.parent = this;
    const std::optional<QString> chosen = platform.fileDialogs.Run(request);
    if (chosen && IsSoundFileName(*chosen)) {
        SetFormSoundFile(QFile::encodeName(*chosen));
        PreviewPlayer().Open(*chosen);
        previewReload = true;
        // Keeps ReplayIfAtEnd from starting the new file by itself at the next tick, should its
        // position and end both read 0.
        previewStopped = true;
        previewPaused = false;
    }
    UpdateFormState();
}

void CAlarmDlg::OnPreviewPlay()
{
    IMediaPlayer& player = PreviewPlayer();
    // Browse and Stop set previewReload and clear previewPaused, and Pause does the reverse, so
    // none of them leaves a reload followed by a Resume.
    if (previewReload)
        player.Open(PlayablePath(formSoundFile));
    if (previewPaused)
        player.Resume();
    else
        player.Play();
    previewReload = false;
    previewStopped = false;
    previewPaused = false;
    UpdateFormState();
}

void CAlarmDlg::OnPreviewPause()
{
    PreviewPlayer().Pause();
    // The paused media must stay open, or Resume would have no position to go on from.
    previewReload = false;
    previewPaused = true;
    UpdateFormState();
}

void CAlarmDlg::OnPreviewStop()
{
    // Seeking to the start also stops the sound there.
    PreviewPlayer().SeekToStart();
    // The next Play resolves formSoundFile afresh, so a sound changed in the form since then is
    // picked up.
    previewReload = true;
    previewStopped = true;
    previewPaused = false;
    UpdateFormState();
}
