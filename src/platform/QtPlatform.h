// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "platform/desktop/QtDesktopNotifications.h"
#include "platform/desktop/QtTrayIcon.h"
#include "platform/files/PosixFileAccess.h"
#include "platform/files/RecoveryFile.h"
#include "platform/files/WatchRecordFile.h"
#include "platform/time/QtTimers.h"
#include "platform/time/SystemClock.h"

#include <QMessageBox>
#include <QPointer>
#include <map>
#include <memory>

// Qt versions of the modal, dialog, message and application services, and the object that owns
// them together with the clock, timers, file access, tray and records. QtPlatform holds its
// services as members and lends callers its Platform through Get(), a reference that is good only
// while the QtPlatform lives. Members are built in declaration order and destroyed in reverse, so
// their order matters.
class QtModalRunner final : public IModalRunner {
public:
    int RunModal(QDialog& dialog) override;
    QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPos) override;
};

class QtFileDialogs final : public IFileDialogs {
public:
    std::optional<QString> Run(const FileDialogRequest& request) override;
};

class QtMessageBoxes final : public IMessageBoxes {
public:
    void ShowError(const QString& text) override;
    void ShowErrorNonBlocking(const QString& text) override;
    SaveChangesAnswer AskSaveChanges(const QString& text) override;
    NoticeId ShowNoticeNonBlocking(const QString& title, const QString& text) override;
    void CloseNotice(NoticeId id) override;

private:
    // A QPointer turns null once its box is deleted, so an id found here may no longer have a box
    // behind it.
    std::map<NoticeId, QPointer<QMessageBox>> notices;
    NoticeId lastNotice = 0;
};

class QtApplication final : public IApplication {
public:
    void PostQuit(int exitCode) override;
    QPoint CursorPos() const override;
    void SetAttention(QWidget& window, bool wanted) override;
};

// The production platform: owns one of each service.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    Platform& Get() { return platform; }

private:
    SystemClock clock;
    // QtTimers keeps a reference to this clock, so the clock must stay declared above it.
    QtTimers timers { clock };
    QtModalRunner modal;
    QtFileDialogs fileDialogs;
    PosixFileAccess files;
    QtMessageBoxes messages;
    std::unique_ptr<IMediaPlayerFactory> players;
    QtTrayIcon tray;
    QtApplication app;
    QtDesktopNotifications notifications;
    WatchRecordFile watchRecord;
    RecoveryFile recoveryFiles;
    // Declared last, so it is built after the services above and destroyed before them.
    Platform platform;
};
