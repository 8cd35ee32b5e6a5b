// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/SessionEvents.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <utility>

namespace {
class QtSessionRequest final : public ISessionRequest {
public:
    explicit QtSessionRequest(QSessionManager& sessionManager)
        : manager(sessionManager)
    {
    }
    bool AllowsInteraction() override { return manager.allowsInteraction(); }
    void Cancel() override { manager.cancel(); }
    void Release() override { manager.release(); }

private:
    QSessionManager& manager;
};
}

QtSessionEvents::QtSessionEvents(std::function<void(ISessionRequest&)> saveYourself, std::function<void()> die)
    : onSaveYourself(std::move(saveYourself))
    , onDie(std::move(die))
{
    // Direct: the answer to the manager is given when the handler returns.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &QtSessionEvents::OnCommitData, Qt::DirectConnection);
    qGuiApp->installEventFilter(this);
}

QtSessionEvents::~QtSessionEvents()
{
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

void QtSessionEvents::OnCommitData(QSessionManager& manager)
{
    QtSessionRequest request(manager);
    if (onSaveYourself)
        onSaveYourself(request);
}

bool QtSessionEvents::eventFilter(QObject* watched, QEvent* event)
{
    // The program itself ends through QCoreApplication::exit, which sends no Quit: a Quit comes from
    // outside. It needs no answer, so its work runs from the event loop.
    if (watched == qGuiApp && event->type() == QEvent::Quit) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onDie)
                    onDie();
            },
            Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
