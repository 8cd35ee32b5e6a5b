#include "platform/QtTrayIcon.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// Each look may open a session-bus connection (on StatusNotifier desktops), so not too often.
constexpr int kAvailabilityPollMs = 5000;
}

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::IsAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::Add(const QIcon& iconImage, const QString& tip)
{
    if (!icon) {
        icon = std::make_unique<QSystemTrayIcon>();
        // Queued: the handler may remove the icon, and so delete the tray's widget whose mouse
        // handler reports the activation.
        QObject::connect(
            icon.get(), &QSystemTrayIcon::activated, icon.get(),
            [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); }, Qt::QueuedConnection);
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

void QtTrayIcon::Delete()
{
    if (availabilityPoll)
        availabilityPoll->stop();
    if (icon)
        icon->hide();
}

void QtTrayIcon::SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler)
{
    notify = std::move(handler);
}

void QtTrayIcon::SetAvailabilityHandler(std::function<void(bool available)> handler)
{
    availabilityChanged = std::move(handler);
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    // X11 trays report a click when the button goes down; the window takes it as the release.
    if (notify)
        notify(reason);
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
