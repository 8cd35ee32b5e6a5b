#include "platform/QtTrayIcon.h"

#include <QSystemTrayIcon>

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::IsAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::Add(int iconId, const QIcon& iconImage, const QString& tip)
{
    if (!icon) {
        icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             int message = 0;
                             switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 message = kTrayLeftButtonUp;
                                 break;
                             case QSystemTrayIcon::Context:
                                 message = kTrayRightButtonUp;
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 message = kTrayLeftButtonDoubleClick;
                                 break;
                             case QSystemTrayIcon::MiddleClick:
                                 message = kTrayMiddleButtonUp;
                                 break;
                             default:
                                 return;
                             }
                             if (notify)
                                 notify(shownId, message);
                         });
    }
    shownId = iconId;
    icon->setIcon(iconImage);
    icon->setToolTip(tip);
    icon->show();
}

void QtTrayIcon::Delete()
{
    if (icon)
        icon->hide();
}

bool QtTrayIcon::IsShown() const
{
    return icon && icon->isVisible();
}

void QtTrayIcon::SetNotifyHandler(std::function<void(int iconId, int mouseMessage)> handler)
{
    notify = std::move(handler);
}
