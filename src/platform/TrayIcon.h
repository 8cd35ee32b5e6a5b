#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QMenu;

// Mouse messages the tray icon reports, with the values of their window messages.
enum TrayMouseMessage : int {
    kTrayLeftButtonDown = 0x201,
    kTrayLeftButtonUp = 0x202,
    kTrayLeftButtonDoubleClick = 0x203,
    kTrayRightButtonUp = 0x205,
    kTrayMiddleButtonUp = 0x208,
};

// The notification-area icon.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // Whether the desktop has a system tray right now.
    virtual bool IsAvailable() const = 0;
    virtual void Add(int iconId, const QIcon& icon, const QString& tip) = 0;
    virtual void Delete() = 0;
    virtual bool IsShown() const = 0;
    // Called with (icon id, mouse message) for each activation of the icon.
    virtual void SetNotifyHandler(std::function<void(int iconId, int mouseMessage)> handler) = 0;
    // Called when the system tray comes or goes while the icon is shown.
    virtual void SetAvailabilityHandler(std::function<void(bool available)> handler) = 0;
    // Whether the icon stays for the whole run: where the desktop never tells a window that it was
    // minimised (a Wayland session), the icon is the one sure way back to the window.
    virtual bool StaysShown() const { return false; }
    // For trays that show the icon's menu themselves (StatusNotifier hosts): fill makes the tray menu
    // (items carry their command in QAction::data), run carries out the command chosen from it.
    virtual void SetMenuHandlers(std::function<void(QMenu& menu)> fill, std::function<void(int command)> run)
    {
        (void)fill;
        (void)run;
    }
};
