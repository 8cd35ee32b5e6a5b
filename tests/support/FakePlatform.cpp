// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"

#include "support/Fixtures.h"
#include "ui/DialogStyle.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {
[[noreturn]] void FailLoudly(const char* what)
{
    // A modal run with nobody to answer it would hang the real program; fail instead.
    std::fprintf(stderr, "FAIL: %s\n", what);
    // abort() need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}
}

FakeTimers::FakeTimers(FakeClock& clockSource)
    : clock(clockSource)
{
}

void FakeTimers::SetHandler(std::function<void(int id)> timerHandler)
{
    handler = std::move(timerHandler);
}

void FakeTimers::SetTimer(int id, int intervalMs)
{
    Entry& entry = entries[id];
    // An interval of 0 would leave the timer due at the same millisecond after each firing, and
    // AdvanceTo would never finish.
    entry.intervalMs = intervalMs < 1 ? 1 : intervalMs;
    entry.secondAligned = false;
    entry.dueMs = clock.nowMs + entry.intervalMs;
    // Setting an armed timer again restarts its wait and puts it behind others due at the same
    // time.
    entry.order = nextOrder++;
}

void FakeTimers::SetSecondTimer(int id)
{
    Entry& entry = entries[id];
    entry.intervalMs = 1000;
    entry.secondAligned = true;
    // Due 2 ms after the next whole second: at 5300 this gives 6002, and at exactly 6000 it gives
    // 7002.
    entry.dueMs = (clock.nowMs / 1000 + 1) * 1000 + 2;
    entry.order = nextOrder++;
}

void FakeTimers::KillTimer(int id)
{
    entries.erase(id);
}

bool FakeTimers::IsArmed(int id) const
{
    return entries.count(id) != 0;
}

int FakeTimers::IntervalOf(int id) const
{
    const auto it = entries.find(id);
    return it == entries.end() ? -1 : it->second.intervalMs;
}

std::int64_t FakeTimers::DueAt(int id) const
{
    const auto it = entries.find(id);
    return it == entries.end() ? -1 : it->second.dueMs;
}

void FakeTimers::Delay(int id, std::int64_t ms)
{
    // Only this one firing moves; the next is again counted from when the timer fires. An unarmed
    // id is ignored.
    const auto it = entries.find(id);
    if (it != entries.end())
        it->second.dueMs += ms;
}

void FakeTimers::ShiftAll(std::int64_t ms)
{
    // The clock stays put, so the time left changes by ms for each timer.
    for (auto& [id, entry] : entries)
        entry.dueMs += ms;
}

void FakeTimers::Advance(std::int64_t ms)
{
    AdvanceTo(clock.nowMs + ms);
}

void FakeTimers::AdvanceTo(std::int64_t targetMs)
{
    // The entries are searched afresh after each firing, because a handler may set or kill timers.
    // From 0 to 1000, a 300 ms timer fires at 300, 600 and 900, and the clock then ends at 1000.
    for (;;) {
        auto next = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->second.dueMs > targetMs)
                continue;
            // The earliest due time goes first; among equals, the timer armed first.
            if (next == entries.end() || it->second.dueMs < next->second.dueMs
                || (it->second.dueMs == next->second.dueMs && it->second.order < next->second.order))
                next = it;
        }
        if (next == entries.end())
            break;
        // Copied out because the handler may kill this timer, which would leave the iterator
        // dangling.
        const int id = next->first;
        // An overdue timer fires at the present time; the clock is not turned back.
        if (next->second.dueMs > clock.nowMs)
            clock.nowMs = next->second.dueMs;
        // Re-arm before the handler runs, as the production timers do.
        if (next->second.secondAligned)
            next->second.dueMs = (clock.nowMs / 1000 + 1) * 1000 + 2;
        else
            next->second.dueMs = clock.nowMs + next->second.intervalMs;
        // A fresh order lets others already waiting for the same millisecond go before this
        // timer's next turn.
        next->second.order = nextOrder++;
        fired.emplace_back(clock.nowMs, id);
        if (handler)
            handler(id);
    }
    // A handler may itself have moved the clock past the target.
    if (targetMs > clock.nowMs)
        clock.nowMs = targetMs;
}

int FakeModalRunner::RunModal(QDialog& dialog)
{
    dialogTitles.push_back(dialog.windowTitle());
    if (dialogAnswers.empty())
        FailLoudly(
            qPrintable(QStringLiteral("modal dialog \"%1\" opened with no scripted answer").arg(dialog.windowTitle())));
    DialogAnswer answer = std::move(dialogAnswers.front());
    // The answer leaves the queue before it runs, so a dialog opened from inside it takes the next
    // one.
    dialogAnswers.pop_front();
    ++depth;
    // Depth counts the runs now nested in each other, and maxDepth keeps the deepest seen: a
    // dialog opened from another's answer makes it 2.
    maxDepth = std::max(maxDepth, depth);
    dialog.show();
    const int result = answer(dialog);
    dialog.hide();
    --depth;
    // The answer's return value may differ from what the dialog set itself, so result() is made to
    // agree with what the caller gets.
    dialog.setResult(result);
    return result;
}

QAction* FakeModalRunner::RunPopupMenu(QMenu& menu, const QPoint& screenPos)
{
    QStringList items;
    for (QAction* action : menu.actions())
        items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Items and position are recorded as the menu stood on opening, before the answer can change
    // it.
    menuItems.push_back(items);
    menuPositions.push_back(screenPos);
    if (menuAnswers.empty())
        FailLoudly("popup menu opened with no scripted answer");
    MenuAnswer answer = std::move(menuAnswers.front());
    menuAnswers.pop_front();
    return answer(menu);
}

std::optional<QString> FakeFileDialogs::Run(const FileDialogRequest& request)
{
    requests.push_back(request);
    if (answers.empty())
        FailLoudly(
            qPrintable(QStringLiteral("file dialog \"%1\" opened with no scripted answer").arg(request.initialName)));
    auto answer = std::move(answers.front());
    answers.pop_front();
    // The callback is emptied before it is called, so it runs for one request only, even if it
    // opens another file dialog. That inner request takes the next answer, as this one is already
    // off the queue.
    if (auto running = std::exchange(whileOpen, nullptr))
        running();
    return answer;
}

void FakeMessageBoxes::ShowError(const QString& text)
{
    errors.push_back(text);
    // Cleared before the call, so an error shown from within the callback does not run it again.
    if (auto running = std::exchange(whileErrorOpen, nullptr))
        running();
}

IMessageBoxes::SaveChangesAnswer FakeMessageBoxes::AskSaveChanges(const QString& text)
{
    questions.push_back(text);
    if (saveChangesAnswers.empty())
        FailLoudly(qPrintable(QStringLiteral("question \"%1\" asked with no scripted answer").arg(text)));
    SaveChangesScript answer = std::move(saveChangesAnswers.front());
    saveChangesAnswers.pop_front();
    return answer();
}

IoResult FakeFileAccess::ReadAll(const QString& path, QByteArray& bytes, FileIdentity* read)
{
    ++reads;
    // The failure is used up by one read, which leaves bytes untouched; the next read reaches the
    // real files. The failed read is counted too.
    if (const int error = std::exchange(failNextRead, 0))
        return IoResult::Failed(error, path);
    return real.ReadAll(path, bytes, read);
}

IoResult FakeFileAccess::Replace(const QString& path, const QByteArray& bytes, FileIdentity& file)
{
    ++writes;
    // Runs before the failure is looked up and before anything is written, so the callback can
    // change the file on disk or set failNextWrite for this very write.
    if (const std::function<void()> during = std::exchange(duringNextWrite, nullptr))
        during();
    if (const int error = std::exchange(failNextWrite, 0))
        return IoResult::Failed(error, path);
    return real.Replace(path, bytes, file);
}

FakeMediaPlayer::FakeMediaPlayer(const FakeClock& clockSource, PlayerRole playerRole, std::int64_t length)
    : role(playerRole)
    , clock(clockSource)
    , lengthMs(length)
{
}

IoResult FakeMediaPlayer::Open(const QString& path)
{
    calls.push_back(QStringLiteral("open ") + path);
    // Even an open that fails ends the playing and goes back to the start.
    playing = false;
    positionAtStart = 0;
    if (brokenPaths.contains(path)) {
        openPath.clear();
        return IoResult::Failed(kErrorNotASound, path);
    }
    openPath = path;
    return IoResult::Done();
}

void FakeMediaPlayer::Play()
{
    calls.push_back(QStringLiteral("play"));
    if (!HasMedia())
        return;
    // Playing on must not touch startedAt, or the position would jump back.
    if (!playing) {
        // A sound at its end stays there; SeekToStart has to come first for it to be heard again.
        if (Position() >= lengthMs)
            positionAtStart = lengthMs;
        startedAt = clock.NowMs();
        playing = true;
    }
}

void FakeMediaPlayer::SeekToStart()
{
    calls.push_back(QStringLiteral("seek start"));
    playing = false;
    positionAtStart = 0;
}

void FakeMediaPlayer::Stop()
{
    calls.push_back(QStringLiteral("stop"));
    // Position() has to be read while playing is still set; afterwards it would return the old
    // positionAtStart and lose the time played since.
    positionAtStart = Position();
    playing = false;
}

void FakeMediaPlayer::Pause()
{
    calls.push_back(QStringLiteral("pause"));
    positionAtStart = Position();
    playing = false;
}

void FakeMediaPlayer::Resume()
{
    calls.push_back(QStringLiteral("resume"));
    if (!HasMedia() || playing)
        return;
    // positionAtStart is kept, so the sound goes on from where Pause or Stop left it.
    startedAt = clock.NowMs();
    playing = true;
}

std::int64_t FakeMediaPlayer::EndPosition() const
{
    return HasMedia() ? lengthMs : 0;
}

std::int64_t FakeMediaPlayer::Position() const
{
    if (!HasMedia())
        return 0;
    if (!playing)
        return positionAtStart;
    // Started from 400 at clock 1000 and read at 1500, the position is 900, or 800 if the sound is
    // only 800 long. Reaching the end does not clear playing.
    return std::min(lengthMs, positionAtStart + (clock.NowMs() - startedAt));
}

std::unique_ptr<IMediaPlayer> FakeMediaPlayerFactory::Create(PlayerRole role)
{
    auto player = std::make_unique<FakeMediaPlayer>(clock, role, soundLengthMs);
    // The player gets a copy, so paths added to the factory later do not reach players already
    // made.
    player->brokenPaths = brokenPaths;
    (role == PlayerRole::Alarm ? alarm : preview) = player.get();
    ++created;
    // The caller owns the player; alarm and preview only point at the latest of each role and
    // dangle once it is destroyed.
    return player;
}

void FakeTrayIcon::Add(const QIcon& iconImage, const QString& tipText)
{
    ++adds;
    shown = true;
    icon = iconImage;
    tip = tipText;
}

void FakeTrayIcon::Delete()
{
    ++deletes;
    shown = false;
}

void FakeTrayIcon::Update(const QIcon& iconImage, const QString& tipText)
{
    // As the real icon: only one that is shown changes.
    if (!shown)
        return;
    ++updates;
    icon = iconImage;
    tip = tipText;
}

void FakeTrayIcon::Click(QSystemTrayIcon::ActivationReason reason)
{
    if (notify)
        notify(reason);
}

void FakeTrayIcon::SetAvailable(bool nowAvailable)
{
    // Only a real change is reported, and only while the icon is shown.
    if (available == nowAvailable)
        return;
    // Stored before the callback, which may ask for the new state.
    available = nowAvailable;
    if (shown && availabilityChanged)
        availabilityChanged(available);
}

FakePlatform::FakePlatform()
    : platform { clock, timers, modal, fileDialogs, files, messages, players, tray, app, notifications, watchRecord,
        recoveryFiles }
{
    SetLocalTime(2024, 7, 3, 0, 5, 9);
    // As the application object does at start-up, before the window is built.
    DialogStyle::Install();
}

void FakePlatform::SetLocalTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    // Widened before the multiplication, so that the milliseconds are computed in 64 bits.
    clock.nowMs = static_cast<std::int64_t>(Fixtures::LocalSecond(year, month, day, hour, minute, second)) * 1000 + ms;
}

QStringList FakeMessageBoxes::OpenNotices() const
{
    QStringList open;
    for (qsizetype i = 0; i < notices.size(); ++i) {
        // A notice's id is its place in the list counted from 1: notices[0] has id 1.
        if (std::find(closedNotices.begin(), closedNotices.end(), static_cast<NoticeId>(i + 1)) == closedNotices.end())
            open.push_back(notices[i]);
    }
    return open;
}

IRecoveryFiles::Outcome FakeRecoveryFiles::Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept)
{
    const QString folder = QString::fromLatin1(kFolder);
    Outcome outcome;
    // Unlike the single failures of FakeFileAccess, this one lasts until it is reset. It reports
    // one failure for each place tried, with the alarm file's own folder as a third when there is
    // a file, and leaves kept as it was.
    if (failWrites != 0) {
        outcome.failures = { IoResult::Failed(failWrites, folder),
            IoResult::Failed(failWrites, QStringLiteral("/fake-runtime/belvane")) };
        if (!alarmFile.isEmpty())
            outcome.failures.push_back(IoResult::Failed(failWrites, QFileInfo(alarmFile).absolutePath()));
        return outcome;
    }
    // This run's copy is replaced where it is; any other copy keeps its name.
    if (kept.path.isEmpty() || copies.count(kept.path) == 0) {
        QString path = folder + QStringLiteral("/unsaved-alarms.txt");
        // Takes the first free name: unsaved-alarms.txt, then unsaved-alarms-2.txt,
        // unsaved-alarms-3.txt and so on.
        for (int n = 2; copies.count(path) != 0; ++n)
            path = folder + QStringLiteral("/unsaved-alarms-%1.txt").arg(n);
        kept = { path, 1, ++lastInode };
    }
    copies[kept.path] = bytes;
    outcome.path = kept.path;
    return outcome;
}

IRecoveryFiles::Outcome FakeRecoveryFiles::WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept)
{
    // Counted apart, but otherwise an ordinary Write, so failWrites applies here too.
    ++unflushedWrites;
    return Write(bytes, alarmFile, kept);
}

void FakeRecoveryFiles::Discard(Kept& kept)
{
    copies.erase(kept.path);
    // With its path empty, the next Write picks a name anew.
    kept = {};
}

QList<IRecoveryFiles::Kept> FakeRecoveryFiles::ClaimLeftOvers(const QString& alarmFile)
{
    claimedFor.push_back(alarmFile);
    // Handed out once: a second claim gets an empty list, though it is still recorded in
    // claimedFor.
    return std::exchange(leftOvers, {});
}

QList<IRecoveryFiles::Kept> FakeRecoveryFiles::ClaimInterruptedSaves(const QString& alarmFile)
{
    claimedFor.push_back(alarmFile);
    return std::exchange(interruptedSaves, {});
}

void FakeRecoveryFiles::BeginSave(const QString& alarmFile, const QByteArray& bytes)
{
    save = { alarmFile, bytes, true };
    // savesBegun keeps the history, while save holds just the one in progress and is emptied by
    // EndSave.
    savesBegun.push_back(alarmFile);
}

void FakeRecoveryFiles::EndSave()
{
    save = {};
}
