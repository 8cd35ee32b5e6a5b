// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/QtTrayIcon.h"

#include "platform/desktop/StatusNotifierProbe.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {
// Each look asks the session bus or the X server, so not too often.
constexpr int kAvailabilityPollMs = 5000;
// The X screen the display names (":0.1" is screen 1).
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    if (dot < 0 || dot < display.lastIndexOf(':'))
        return 0;
    return display.mid(dot + 1).toInt();
}

// Whether an XEmbed tray owns the screen's tray selection, asked of the X server directly:
// QSystemTrayIcon::isSystemTrayAvailable() would ask the session bus first, on this thread, with no bound.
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

// Whether Qt holds back the mouse events of a parentless window such as the XEmbed icon: so it does
// while an application-modal window is shown, unless a popup has the pointer.
bool ParentlessWindowsBlocked()
{
    if (QApplication::activePopupWidget())
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const QWindow* window) { return window->isVisible() && window->modality() == Qt::ApplicationModal; });
}
}

// An open prompt blocks Qt's XEmbed icon window like any other, so Qt drops the click on the icon;
// this hears the press on the X connection instead and reports it as Qt would have.
class QtTrayIcon::ModalClickFilter final : public QAbstractNativeEventFilter {
public:
    explicit ModalClickFilter(QtTrayIcon& trayIcon)
        : owner(trayIcon)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7F;
        // Qt takes the pointer through XInput 2 where the server has it, through core events otherwise.
        if (type == XCB_GE_GENERIC) {
            const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
            if (generic->extension != XInputOpcode() || generic->event_type != XCB_INPUT_BUTTON_PRESS)
                return false;
            const auto* press = static_cast<const xcb_input_button_press_event_t*>(message);
            // The pointer's slave device reports the same press again; Qt's mouse is the master device,
            // whose events name the slave they came from.
            if (press->deviceid == press->sourceid)
                return false;
            return owner.OnBlockedPress(press->event, press->detail);
        }
        if (type == XCB_BUTTON_PRESS) {
            const auto* press = static_cast<const xcb_button_press_event_t*>(message);
            return owner.OnBlockedPress(press->event, press->detail);
        }
        return false;
    }

private:
    std::uint8_t XInputOpcode()
    {
        if (!xinputOpcode) {
            const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            // Qt asked the server for the extension at start-up; xcb answers from that.
            const xcb_query_extension_reply_t* extension
                = x11 ? xcb_get_extension_data(x11->connection(), &xcb_input_id) : nullptr;
            xinputOpcode = extension && extension->present ? extension->major_opcode : 0;
        }
        return *xinputOpcode;
    }

    QtTrayIcon& owner;
    std::optional<std::uint8_t> xinputOpcode;
};

QtTrayIcon::QtTrayIcon()
    : statusNotifier(std::make_unique<StatusNotifierProbe>())
{
}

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
        // Qt asks the watcher again, blocking, for each new icon there (as its menu is set): so
        // only a watcher that has just answered gets one.
        return statusNotifier->Look() == StatusNotifierProbe::Watcher::WithHost;
    case Kind::XEmbed:
        return XEmbedTrayPresent();
    case Kind::Undecided:
        break;
    }
    const StatusNotifierProbe::Watcher watcher = statusNotifier->Look();
    hostSeen = watcher == StatusNotifierProbe::Watcher::WithHost;
    if (!*hostSeen && !XEmbedTrayPresent())
        return false;
    // Until Qt has settled its tray without waiting on a peer here, there is no tray for now.
    return statusNotifier->QtTrayChosen(watcher);
}

void QtTrayIcon::Add(const QIcon& iconImage, const QString& tip)
{
    // Qt made its choice as its first icon was made (see StatusNotifierProbe), from the same bus.
    if (kind == Kind::Undecided)
        kind = (hostSeen ? *hostSeen : statusNotifier->Look() == StatusNotifierProbe::Watcher::WithHost)
            ? Kind::StatusNotifier
            : Kind::XEmbed;
    // A fresh icon for each minimise registers with the tray that is there now.
    DropIcon();
    icon = std::make_unique<QSystemTrayIcon>();
    if (kind == Kind::XEmbed && !clickFilter && QGuiApplication::platformName() == QLatin1String("xcb")) {
        clickFilter = std::make_unique<ModalClickFilter>(*this);
        QCoreApplication::instance()->installNativeEventFilter(clickFilter.get());
    }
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

void QtTrayIcon::Update(const QIcon& iconImage, const QString& tip)
{
    if (!icon)
        return;
    icon->setIcon(iconImage);
    icon->setToolTip(tip);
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

bool QtTrayIcon::OnBlockedPress(std::uint32_t window, std::uint32_t button)
{
    // Qt's own widget for the icon, named after its class; an unblocked click reaches it as ever.
    const QWidget* target = icon ? QWidget::find(window) : nullptr;
    if (!target || !target->inherits("QSystemTrayIconSys") || !ParentlessWindowsBlocked())
        return false;
    QSystemTrayIcon::ActivationReason reason = QSystemTrayIcon::Unknown;
    switch (button) {
    case XCB_BUTTON_INDEX_1:
        reason = QSystemTrayIcon::Trigger;
        break;
    case XCB_BUTTON_INDEX_2:
        reason = QSystemTrayIcon::MiddleClick;
        break;
    case XCB_BUTTON_INDEX_3:
        reason = QSystemTrayIcon::Context;
        break;
    default:
        return false;
    }
    // Queued as the activation signal is: the handler removes the icon whose window this event is for.
    QMetaObject::invokeMethod(
        icon.get(), [this, reason] { OnActivated(reason); }, Qt::QueuedConnection);
    // Kept from Qt, which would drop it unheard, or, once the menu this may open has the pointer,
    // take it for a press outside the menu and close it.
    return true;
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
