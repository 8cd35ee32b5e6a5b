// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/files/PosixFileAccess.h"
#include "platform/files/WatchRecordFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Virtual time for the tests: nothing moves until the test advances it.
class FakeClock final : public IClock {
public:
    std::int64_t NowMs() const override { return nowMs; }
    // Both run with the wall clock, offset by what a test moved the wall alone (the clock set by
    // hand) or the wall and boot time without them (a suspend).
    std::int64_t MonotonicMs() const override { return nowMs + monotonicOffsetMs; }
    std::int64_t BootTimeMs() const override { return nowMs + bootOffsetMs; }
    std::int64_t nowMs = 0;
    std::int64_t monotonicOffsetMs = 0;
    std::int64_t bootOffsetMs = 0;
};

// Timers on virtual time. Advance() fires every timer that falls due on the way, in time order;
// a handler may itself advance time (a modal run's scripted answer does), as real nested loops do.
class FakeTimers final : public ITimers {
public:
    explicit FakeTimers(FakeClock& clock);
    void SetHandler(std::function<void(int id)> handler) override;
    void SetTimer(int id, int intervalMs) override;
    void SetSecondTimer(int id) override;
    void KillTimer(int id) override;
    bool IsArmed(int id) const override;

    // Moves virtual time forward by ms, firing due timers.
    void Advance(std::int64_t ms);
    // Moves virtual time to an absolute point (never backwards through timers).
    void AdvanceTo(std::int64_t targetMs);
    // The interval a timer was armed with, or -1.
    int IntervalOf(int id) const;
    // Delays the next expiry of a timer by ms, as a busy machine delays a tick.
    void Delay(int id, std::int64_t ms);
    // When a timer is next due, or -1.
    std::int64_t DueAt(int id) const;
    // Moves every armed timer by ms: the wall clock was set, but timers run on elapsed time.
    void ShiftAll(std::int64_t ms);

    // Every expiry, in order, for assertions.
    std::vector<std::pair<std::int64_t, int>> fired;

private:
    struct Entry {
        std::int64_t dueMs = 0;
        int intervalMs = 0;
        bool secondAligned = false;
        std::uint64_t order = 0;
    };
    FakeClock& clock;
    std::function<void(int)> handler;
    std::map<int, Entry> entries;
    std::uint64_t nextOrder = 0;
};

// Scripted modal runs. Each run pops the next answer; a run with none fails the test loudly.
class FakeModalRunner final : public IModalRunner {
public:
    using DialogAnswer = std::function<int(QDialog&)>;
    using MenuAnswer = std::function<QAction*(QMenu&)>;

    int RunModal(QDialog& dialog) override;
    QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPos) override;

    void QueueDialog(DialogAnswer answer) { dialogAnswers.push_back(std::move(answer)); }
    void QueueMenu(MenuAnswer answer) { menuAnswers.push_back(std::move(answer)); }
    bool AllAnswersUsed() const { return dialogAnswers.empty() && menuAnswers.empty(); }

    // Titles of the dialogs run, in order, and the menus' item texts.
    QStringList dialogTitles;
    std::vector<QStringList> menuItems;
    std::vector<QPoint> menuPositions;
    int depth = 0;
    int maxDepth = 0;

private:
    std::deque<DialogAnswer> dialogAnswers;
    std::deque<MenuAnswer> menuAnswers;
};

class FakeFileDialogs final : public IFileDialogs {
public:
    std::optional<QString> Run(const FileDialogRequest& request) override;
    // nullopt answers Cancel.
    void Queue(std::optional<QString> answer) { answers.push_back(std::move(answer)); }
    std::vector<FileDialogRequest> requests;
    // Runs once while the next dialog is open, as a nested event loop would run other work.
    std::function<void()> whileOpen;

private:
    std::deque<std::optional<QString>> answers;
};

// Real files, with failures injected on demand for the causes a test machine cannot produce.
class FakeFileAccess final : public IFileAccess {
public:
    using IFileAccess::ReadAll;
    IoResult ReadAll(const QString& path, QByteArray& bytes, FileIdentity* read) override;
    IoResult Replace(const QString& path, const QByteArray& bytes, FileIdentity& file) override;
    // errno to fail the next read or write with (0: do the real thing).
    int failNextRead = 0;
    int failNextWrite = 0;
    int reads = 0;
    int writes = 0;
    // Runs inside the next write, before it is done (an end that comes while a save is on the disk).
    std::function<void()> duringNextWrite;

private:
    PosixFileAccess real;
};

class FakeMessageBoxes final : public IMessageBoxes {
public:
    void ShowError(const QString& text) override;
    void ShowErrorNonBlocking(const QString& text) override { nonBlockingErrors.push_back(text); }
    QStringList errors;
    QStringList nonBlockingErrors;
    // Runs once while the next blocking error box is open.
    std::function<void()> whileErrorOpen;

    // Scripted answers to the unsaved-changes question; a question with none fails the test loudly.
    // An answer may do something while the question is open (a tick, another command) first.
    using SaveChangesScript = std::function<SaveChangesAnswer()>;
    SaveChangesAnswer AskSaveChanges(const QString& text) override;
    void QueueSaveChanges(SaveChangesAnswer answer)
    {
        saveChangesAnswers.emplace_back([answer] { return answer; });
    }
    void QueueSaveChanges(SaveChangesScript script) { saveChangesAnswers.push_back(std::move(script)); }
    NoticeId ShowNoticeNonBlocking(const QString& title, const QString& text) override
    {
        noticeTitles.push_back(title);
        notices.push_back(text);
        return static_cast<NoticeId>(notices.size());
    }
    void CloseNotice(NoticeId id) override { closedNotices.push_back(id); }
    // The notices shown and not closed since, in order.
    QStringList OpenNotices() const;
    QStringList questions;
    QStringList notices;
    QStringList noticeTitles;
    // The ids (1 for the first notice) of those closed by the program, in order.
    std::vector<NoticeId> closedNotices;

private:
    std::deque<SaveChangesScript> saveChangesAnswers;
};

// A player that records its calls and plays in virtual time: its position follows the fake clock.
class FakeMediaPlayer final : public IMediaPlayer {
public:
    explicit FakeMediaPlayer(const FakeClock& clock, PlayerRole role, std::int64_t lengthMs);
    IoResult Open(const QString& path) override;
    void Play() override;
    void SeekToStart() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    std::int64_t EndPosition() const override;
    std::int64_t Position() const override;
    bool HasMedia() const override { return !openPath.isEmpty(); }

    bool IsPlaying() const { return playing; }

    PlayerRole role;
    QStringList calls;
    QString openPath;
    // Paths that fail to open.
    QStringList brokenPaths;

private:
    const FakeClock& clock;
    std::int64_t lengthMs;
    std::int64_t positionAtStart = 0;
    std::int64_t startedAt = 0;
    bool playing = false;
};

class FakeMediaPlayerFactory final : public IMediaPlayerFactory {
public:
    explicit FakeMediaPlayerFactory(const FakeClock& clockSource)
        : clock(clockSource)
    {
    }
    std::unique_ptr<IMediaPlayer> Create(PlayerRole role) override;
    // The players created so far (owned by the window).
    FakeMediaPlayer* alarm = nullptr;
    FakeMediaPlayer* preview = nullptr;
    std::int64_t soundLengthMs = 2500;
    QStringList brokenPaths;
    int created = 0;

private:
    const FakeClock& clock;
};

class FakeTrayIcon final : public ITrayIcon {
public:
    bool IsAvailable() const override { return available; }
    void Add(const QIcon& icon, const QString& tip) override;
    void Delete() override;
    void Update(const QIcon& iconImage, const QString& tipText) override;
    void SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler) override
    {
        notify = std::move(handler);
    }
    void SetAvailabilityHandler(std::function<void(bool available)> handler) override
    {
        availabilityChanged = std::move(handler);
    }
    bool StaysShown() const override { return staysShown; }
    void SetMenuHandlers(std::function<void(QMenu& menu)> fill, std::function<void(int command)> run) override
    {
        fillMenu = std::move(fill);
        runCommand = std::move(run);
    }

    // Reports an activation of the icon as Qt does.
    void Click(QSystemTrayIcon::ActivationReason reason);
    // The desktop's tray comes or goes; the window hears of it while the icon is shown.
    void SetAvailable(bool nowAvailable);

    bool available = true;
    bool shown = false;
    QString tip;
    QIcon icon;
    int adds = 0;
    int deletes = 0;
    int updates = 0;
    // A Wayland session: the window is never told that it was minimised.
    bool staysShown = false;
    // What a StatusNotifier host is handed to show as the icon's menu, and to run its choice.
    std::function<void(QMenu&)> fillMenu;
    std::function<void(int)> runCommand;

private:
    std::function<void(QSystemTrayIcon::ActivationReason)> notify;
    std::function<void(bool)> availabilityChanged;
};

class FakeApplication final : public IApplication {
public:
    void PostQuit(int exitCode) override
    {
        quitRequested = true;
        quitCode = exitCode;
    }
    QPoint CursorPos() const override { return cursor; }
    void SetAttention(QWidget&, bool wanted) override
    {
        attention = wanted;
        attentionCalls.push_back(wanted);
    }
    bool quitRequested = false;
    // Whether the window is marked as wanting attention now, and each call in order.
    bool attention = false;
    std::vector<bool> attentionCalls;
    int quitCode = -1;
    QPoint cursor { 100, 100 };
};

// Records what would be shown; a test answers an action as the user's click on it.
class FakeDesktopNotifications final : public IDesktopNotifications {
public:
    struct Shown {
        Kind kind;
        QString summary;
        QString body;
        std::vector<Action> actions;
    };
    void Show(Kind kind, const QString& summary, const QString& body, const std::vector<Action>& actions) override
    {
        shown.push_back({ kind, summary, body, actions });
        // The ringing alarm's replaces its own; the others stand beside each other.
        std::vector<std::size_t>& now = onScreen[kind];
        if (kind == Kind::Ringing)
            now.clear();
        now.push_back(shown.size() - 1);
    }
    void Withdraw(Kind kind) override
    {
        withdrawn.push_back(kind);
        onScreen.erase(kind);
    }
    void SetActionHandler(std::function<void(Kind, const QString&)> handler) override { onAction = std::move(handler); }
    // The latest notification of this kind on screen now, if any, and how many are.
    const Shown* Current(Kind kind) const
    {
        const auto found = onScreen.find(kind);
        return found == onScreen.end() || found->second.empty() ? nullptr : &shown[found->second.back()];
    }
    std::size_t OnScreen(Kind kind) const
    {
        const auto found = onScreen.find(kind);
        return found == onScreen.end() ? 0 : found->second.size();
    }
    void Invoke(Kind kind, const QString& key)
    {
        if (onAction)
            onAction(kind, key);
    }

    std::vector<Shown> shown;
    std::vector<Kind> withdrawn;

private:
    std::map<Kind, std::vector<std::size_t>> onScreen;
    std::function<void(Kind, const QString&)> onAction;
};

// The record in memory: what one run writes, the next one reads when a test hands it over. Files are
// identified as the real record does (the tests' files are real ones).
class FakeWatchRecord final : public IWatchRecord {
public:
    QByteArray Read() override
    {
        ++reads;
        return stored;
    }
    void Write(const QByteArray& bytes) override
    {
        ++writes;
        // A failed write removes the record, as the real one does.
        stored = failWrites ? QByteArray() : bytes;
    }
    void WaitForWrites() override { }
    RecordedFile Identify(const QString& path) override { return real.Identify(path); }
    QByteArray BootId() override { return bootId; }

    QByteArray stored;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
    QByteArray bootId = "the tests' boot";

private:
    WatchRecordFile real;
};

// The recovery copies in memory, named as the real ones are in the state folder: a test reads what
// an end kept without a file of the user's touched.
class FakeRecoveryFiles final : public IRecoveryFiles {
public:
    static constexpr char kFolder[] = "/fake-state/belvane";
    Outcome Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept) override;
    Outcome WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept) override;
    void Discard(Kept& kept) override;
    QList<Kept> ClaimLeftOvers(const QString& alarmFile) override;
    QList<Kept> ClaimInterruptedSaves(const QString& alarmFile) override;
    void BeginSave(const QString& alarmFile, const QByteArray& bytes) override;
    void EndSave() override;
    Save SaveBeingWritten() override { return save; }

    // The save marked now, and the alarm file of every save begun, in order.
    Save save;
    QStringList savesBegun;
    // The copies written and not discarded, by path.
    std::map<QString, QByteArray> copies;
    // errno with which every place refuses a copy (0: the state folder takes it).
    int failWrites = 0;
    int unflushedWrites = 0;
    // What the claims find, each handed out once.
    QList<Kept> leftOvers;
    QList<Kept> interruptedSaves;
    // The alarm file each claim was asked about, in order.
    QStringList claimedFor;

private:
    ino_t lastInode = 0;
};

// One of each fake, wired into a Platform. Time starts at a fixed local moment chosen by the test.
class FakePlatform {
public:
    FakePlatform();
    Platform& Get() { return platform; }

    // Sets virtual time to a local date and time (through the C library, so TZ applies).
    void SetLocalTime(int year, int month, int day, int hour, int minute, int second, int ms = 0);
    void Advance(std::int64_t ms) { timers.Advance(ms); }
    // The wall clock is set by hand, forward or back: the monotonic and boot clocks do not move, and
    // timers keep their elapsed spacing.
    void JumpWallClock(std::int64_t ms)
    {
        clock.nowMs += ms;
        clock.monotonicOffsetMs -= ms;
        clock.bootOffsetMs -= ms;
        timers.ShiftAll(ms);
    }
    // The machine sleeps for ms: the wall and boot clocks go on, the monotonic clock and the timers
    // stand still.
    void Suspend(std::int64_t ms)
    {
        clock.nowMs += ms;
        clock.monotonicOffsetMs -= ms;
        timers.ShiftAll(ms);
    }
    // The process is stopped for ms (SIGSTOP) while every clock goes on; what fell due meanwhile
    // fires once it runs again, late, as after SIGCONT.
    void Freeze(std::int64_t ms)
    {
        clock.nowMs += ms;
        timers.Advance(0);
    }

    FakeClock clock;
    FakeTimers timers { clock };
    FakeModalRunner modal;
    FakeFileDialogs fileDialogs;
    FakeFileAccess files;
    FakeMessageBoxes messages;
    FakeMediaPlayerFactory players { clock };
    FakeTrayIcon tray;
    FakeApplication app;
    FakeDesktopNotifications notifications;
    FakeWatchRecord watchRecord;
    FakeRecoveryFiles recoveryFiles;

private:
    Platform platform;
};
