/*
 * Creates the dialog's alarm and preview players on demand: the first call asks platform.players
 * for one with its role, and later calls return that stored player.
 */
#include "ui/AlarmDlg.h"

// Placeholder: the two sound players.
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

void CAlarmDlg::ReplayIfAtEnd(IMediaPlayer&) { }
void CAlarmDlg::OnBrowseSound() { }
void CAlarmDlg::OnPreviewPlay() { }
void CAlarmDlg::OnPreviewPause() { }
void CAlarmDlg::OnPreviewStop() { }
