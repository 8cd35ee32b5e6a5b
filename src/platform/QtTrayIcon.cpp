// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtTrayIcon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// Each look asks the session bus or the X server, so not too often.
constexpr int kAvailabilityPollMs = 5000;
// A session bus that does not answer must not hold up the window for long.
constexpr int kBusTimeoutMs = 250;

// Whether a StatusNotifier watcher with a host on it is on the session bus right now. Asked here
// rather than through Qt, whose answer is given once and kept for the process.
bool StatusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// The X screen the display names (":0.1" is screen 1).
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    if (dot < 0 || dot < display.lastIndexOf(':'))
        return 0;
    return display.mid(dot + 1).toInt();
}

// Whether an XEmbed tray owns the screen's tray selection, asked without Qt's tray check (see above).
bool XEmbedTrayPresent()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(ScreenNumber());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
}

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon()
{
    // The icon refers to the menu.
    icon.reset();
    hostMenu.reset();
}

bool QtTrayIcon::IsAvailable() const
{
    switch (kind) {
    case Kind::StatusNotifier:
        return StatusNotifierHostPresent();
    case Kind::XEmbed:
        return XEmbedTrayPresent();
    case Kind::Undecided:
        break;
    }
    return StatusNotifierHostPresent() || XEmbedTrayPresent();
}

void QtTrayIcon::Add(const QIcon& iconImage, const QString& tip)
{
    // Qt makes its choice as the first icon is made, with the same question asked of the bus.
    if (kind == Kind::Undecided)
        kind = StatusNotifierHostPresent() ? Kind::StatusNotifier : Kind::XEmbed;
    // A fresh icon for each minimise registers with the tray that is there now.
    DropIcon();
    icon = std::make_unique<QSystemTrayIcon>();
    // Queued: the handler may remove the icon, and so delete the tray's widget whose mouse handler
    // reports the activation.
    QObject::connect(
        icon.get(), &QSystemTrayIcon::activated, icon.get(),
        [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); }, Qt::QueuedConnection);
    if (kind == Kind::StatusNotifier && fillMenu) {
        hostMenu = std::make_unique<QMenu>();
        fillMenu(*hostMenu);
        QObject::connect(
            hostMenu.get(), &QMenu::triggered, hostMenu.get(),
            [this](QAction* action) {
                if (runCommand)
                    runCommand(action->data().toInt());
            },
            Qt::QueuedConnection);
        icon->setContextMenu(hostMenu.get());
    }
    if (!availabilityPoll) {
        availabilityPoll = std::make_unique<QTimer>();
        availabilityPoll->setInterval(kAvailabilityPollMs);
        QObject::connect(
            availabilityPoll.get(), &QTimer::timeout, availabilityPoll.get(), [this] { CheckAvailability(); });
    }
    icon->setIcon(iconImage);
    icon->setToolTip(tip);
    icon->show();
    lastAvailable = IsAvailable();
    availabilityPoll->start();
}

bool QtTrayIcon::StaysShown() const
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtTrayIcon::Delete()
{
    if (StaysShown())
        return;
    if (availabilityPoll)
        availabilityPoll->stop();
    DropIcon();
}

void QtTrayIcon::DropIcon()
{
    // Later: this may run inside a handler of the icon or of its menu.
    if (icon) {
        icon->hide();
        icon.release()->deleteLater();
    }
    if (hostMenu)
        hostMenu.release()->deleteLater();
}

void QtTrayIcon::SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler)
{
    notify = std::move(handler);
}

void QtTrayIcon::SetAvailabilityHandler(std::function<void(bool available)> handler)
{
    availabilityChanged = std::move(handler);
}

void QtTrayIcon::SetMenuHandlers(std::function<void(QMenu& menu)> fill, std::function<void(int command)> run)
{
    fillMenu = std::move(fill);
    runCommand = std::move(run);
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason activation)
{
    // The host shows the menu it was given; a host that asks for one anyway gets nothing twice.
    if (activation == QSystemTrayIcon::Context && hostMenu)
        return;
    // X11 trays report a click when the button goes down; the window takes it as the release.
    if (notify)
        notify(activation);
}

void QtTrayIcon::CheckAvailability()
{
    const bool available = IsAvailable();
    if (available == lastAvailable)
        return;
    lastAvailable = available;
    if (availabilityChanged)
        availabilityChanged(available);
}
