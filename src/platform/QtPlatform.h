#pragma once

#include "platform/Platform.h"
#include "platform/QtTimers.h"

#include <memory>

class QSystemTrayIcon;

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
};

class QtTrayIcon final : public ITrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool IsAvailable() const override;
    void Add(int iconId, const QIcon& icon, const QString& tip) override;
    void Delete() override;
    bool IsShown() const override;
    void SetNotifyHandler(std::function<void(int iconId, int mouseMessage)> handler) override;

private:
    std::unique_ptr<QSystemTrayIcon> icon;
    int shownId = 0;
    std::function<void(int, int)> notify;
};

class QtApplication final : public IApplication {
public:
    void PostQuit(int exitCode) override;
    QPoint CursorPos() const override;
};

// The production platform: owns one of each service.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    Platform& Get() { return platform; }

private:
    SystemClock clock;
    QtTimers timers { clock };
    QtModalRunner modal;
    QtFileDialogs fileDialogs;
    QtMessageBoxes messages;
    std::unique_ptr<IMediaPlayerFactory> players;
    QtTrayIcon tray;
    QtApplication app;
    Platform platform;
};
