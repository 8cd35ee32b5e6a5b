// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/SessionEvents.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SM.h>
#include <sys/socket.h>
#include <utility>

namespace {
class QtSessionRequest final : public ISessionRequest {
public:
    QtSessionRequest(QSessionManager& sessionManager, bool endsSession)
        : manager(sessionManager)
        , mayEnd(endsSession)
    {
    }
    bool AllowsInteraction() override { return manager.allowsInteraction(); }
    void Cancel() override { manager.cancel(); }
    void Release() override { manager.release(); }
    bool MayEndSession() const override { return mayEnd; }

private:
    QSessionManager& manager;
    bool mayEnd;
};
}

// libICE names each connection as it opens or closes, and at once those already open: Qt's own
// connection to the session manager among them.
struct QtSessionEvents::ConnectionWatch {
    static void Changed(IceConn connection, IcePointer clientData, Bool opening, IcePointer*)
    {
        auto* events = static_cast<QtSessionEvents*>(clientData);
        const int socket = IceConnectionNumber(connection);
        if (opening)
            events->managerSockets.insert(socket);
        else
            events->managerSockets.remove(socket);
    }
};

QtSessionEvents::QtSessionEvents(
    std::function<void(ISessionRequest&)> saveYourself, std::function<void()> die, std::function<void()> goesOn)
    : onSaveYourself(std::move(saveYourself))
    , onDie(std::move(die))
    , onGoesOn(std::move(goesOn))
{
    // Direct: the answer to the manager is given when the handler returns.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &QtSessionEvents::OnCommitData, Qt::DirectConnection);
    qGuiApp->installEventFilter(this);
    IceAddConnectionWatch(&ConnectionWatch::Changed, this);
}

QtSessionEvents::~QtSessionEvents()
{
    IceRemoveConnectionWatch(&ConnectionWatch::Changed, this);
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

void QtSessionEvents::OnCommitData(QSessionManager& manager)
{
    // A manager whose save-yourself was not read here may end the session after it.
    QtSessionRequest request(manager, nextSaveEndsSession.value_or(true));
    nextSaveEndsSession.reset();
    if (onSaveYourself)
        onSaveYourself(request);
}

void QtSessionEvents::ReadWaitingMessage(int socket)
{
    // libICE reads exactly one message each time the socket is ready, so its head is where the next
    // one begins: an 8-byte header (major and minor opcode first), then the message's own fields.
    unsigned char head[16] = {};
    const ssize_t got = ::recv(socket, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    // Major opcode 0 is ICE's own (a ping, an error); the one other protocol on the connection is XSMP.
    if (got < 2 || head[0] == 0)
        return;
    switch (head[1]) {
    case SM_SaveYourself:
        // Its save type, then whether the session shuts down.
        nextSaveEndsSession = got >= 10 ? std::optional<bool>(head[9] != 0) : std::nullopt;
        break;
    case SM_SaveComplete:
    case SM_ShutdownCancelled:
        if (onGoesOn)
            onGoesOn();
        break;
    default:
        break;
    }
}

bool QtSessionEvents::eventFilter(QObject* watched, QEvent* event)
{
    // The manager's socket is ready: Qt's notifier reads the message right after this filter.
    if (event->type() == QEvent::SockAct && !managerSockets.isEmpty()) {
        const auto* notifier = qobject_cast<const QSocketNotifier*>(watched);
        if (notifier && notifier->type() == QSocketNotifier::Read
            && managerSockets.contains(static_cast<int>(notifier->socket())))
            ReadWaitingMessage(static_cast<int>(notifier->socket()));
    }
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
