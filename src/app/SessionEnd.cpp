// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionEnd.h"

#include "model/ByteText.h"
#include "platform/Logging.h"
#include "platform/desktop/SessionEvents.h"
#include "storage/AlarmFile.h"
#include "storage/FileErrors.h"
#include "ui/AlarmDlg.h"

#include <cstdio>

SessionEnd::SessionEnd(CAlarmDlg& window, Platform& platformServices)
    : dialog(window)
    , platform(platformServices)
{
}

void SessionEnd::OnSaveYourself(ISessionRequest& request)
{
    // A new question: a Discard given at an earlier one answered that one only.
    discardedRevision.reset();
    sessionWentOn = false;
    if (!dialog.AlarmsModified()) {
        // Saved since an earlier checkpoint kept them: that copy would only be reported in vain.
        platform.recoveryFiles.Discard(kept);
        return;
    }
    // The question of Exit, New or Open (or the Save As it led to) is open already: it is left for the
    // user to answer, and the alarms are kept as when nobody may be asked.
    const bool questionOpen = dialog.AskingToSave();
    if (!questionOpen && request.AllowsInteraction()) {
        AskUser(request);
        return;
    }
    if (questionOpen)
        qCInfo(lcSession) << "the session's save came while a question was open: the alarms are kept, not asked for";
    if (!KeepUnsavedAlarms())
        request.Cancel();
}

void SessionEnd::AskUser(ISessionRequest& request)
{
    if (!dialog.OnQueryEndSession()) {
        request.Cancel();
        return;
    }
    // Saved, or discarded. A Discard holds for this shutdown's Die only: not after a change, not once
    // the session goes on (or went on while the question was open), not at a checkpoint, and the
    // alarms stay unsaved should the session go on.
    if (dialog.AlarmsModified() && request.MayEndSession() && !sessionWentOn)
        discardedRevision = dialog.Events().CurrentRevision();
    request.Release();
}

void SessionEnd::OnSessionGoesOn()
{
    sessionWentOn = true;
    discardedRevision.reset();
}

void SessionEnd::OnDie()
{
    End(discardedRevision == dialog.Events().CurrentRevision());
}

void SessionEnd::OnEnd()
{
    End(false);
}

void SessionEnd::End(bool discarded)
{
    if (ended)
        return;
    ended = true;
    dialog.RefuseHandOffs();
    // 1 when the unsaved alarms could be kept nowhere.
    const int exitStatus = KeepForEnd(discarded) ? 0 : 1;
    platform.tray.Delete();
    platform.app.PostQuit(exitStatus);
}

void SessionEnd::OnUnchosenEnd()
{
    // A signal's end may have kept them already, just before.
    if (ended)
        return;
    ended = true;
    dialog.RefuseHandOffs();
    KeepForEnd(false);
}

bool SessionEnd::KeepForEnd(bool discarded)
{
    // Discarded at this end's own question: the user answered, so an earlier copy goes too.
    if (!dialog.AlarmsModified() || discarded) {
        platform.recoveryFiles.Discard(kept);
        return true;
    }
    return KeepUnsavedAlarms();
}

void SessionEnd::OnNormalEnd()
{
    // Exit ends only once the question was answered (or nothing was unsaved).
    if (!ended)
        platform.recoveryFiles.Discard(kept);
}

namespace {
// Each place that refused the copy, on its line of stderr after `what`; all of them on one line for
// the log. Paths byte for byte, as the file system has them.
QString ReportPlacesRefused(const IRecoveryFiles::Outcome& outcome, const char* what)
{
    QStringList failures;
    for (const IoResult& failure : outcome.failures) {
        failures.push_back(IoErrorLine(failure));
        std::fprintf(stderr, "belvane: %s could not be kept in %s\n", what, OneLineBytes(failures.back()).constData());
    }
    return failures.join(QStringLiteral("; "));
}
}

bool SessionEnd::KeepUnsavedAlarms()
{
    const AlarmEventArray::Revision revision = dialog.Events().CurrentRevision();
    // Kept already at a checkpoint or a save-yourself just before: not written twice.
    if (keptRevision == revision && !kept.path.isEmpty())
        return true;
    const IRecoveryFiles::Outcome outcome
        = platform.recoveryFiles.Write(WriteAlarmFile(dialog.Events()), dialog.AlarmFilePath(), kept);
    const QString failures = ReportPlacesRefused(outcome, "the unsaved alarms");
    if (outcome.path.isEmpty()) {
        std::fprintf(stderr, "belvane: the unsaved alarms could be kept nowhere\n");
        qCWarning(lcFiles).noquote() << "the unsaved alarms could be kept nowhere:" << OneLineBytes(failures);
        keptRevision.reset();
        return false;
    }
    std::fprintf(stderr, "belvane: the unsaved alarms were kept in %s\n", OneLineBytes(outcome.path).constData());
    qCInfo(lcFiles).noquote() << "the unsaved alarms were kept in" << OneLineBytes(outcome.path);
    keptRevision = revision;
    return true;
}

void SessionEnd::KeepSaveInProgress(IRecoveryFiles& recoveryFiles)
{
    const IRecoveryFiles::Save save = recoveryFiles.SaveBeingWritten();
    if (!save.saving)
        return;
    IRecoveryFiles::Kept kept;
    const IRecoveryFiles::Outcome outcome = recoveryFiles.WriteUnflushed(save.bytes, save.alarmFile, kept);
    const QString failures = ReportPlacesRefused(outcome, "the alarms being saved");
    if (outcome.path.isEmpty()) {
        std::fprintf(stderr,
            "belvane: the save of %s did not finish, and the alarms it was writing could be kept nowhere\n",
            OneLineBytes(save.alarmFile).constData());
        qCWarning(lcFiles).noquote() << "the save of" << OneLineBytes(save.alarmFile)
                                     << "did not finish, and the alarms it was writing could be kept nowhere:"
                                     << OneLineBytes(failures);
    } else {
        std::fprintf(stderr, "belvane: the save of %s did not finish; the alarms it was writing were kept in %s\n",
            OneLineBytes(save.alarmFile).constData(), OneLineBytes(outcome.path).constData());
        qCWarning(lcFiles).noquote() << "the save of" << OneLineBytes(save.alarmFile)
                                     << "did not finish; the alarms it was writing were kept in"
                                     << OneLineBytes(outcome.path);
    }
}
