// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class QSessionManager;

// One save-yourself of the desktop's session manager, as the program answers it.
class ISessionRequest {
public:
    virtual ~ISessionRequest() = default;
    // Whether the user may be asked now (Qt waits for the manager to give this program its turn).
    virtual bool AllowsInteraction() = 0;
    // The session should not end (a shutdown), or what it asked for could not be done: the manager
    // is told the save failed.
    virtual void Cancel() = 0;
    // Done asking: the manager may give the next program its turn.
    virtual void Release() = 0;
    // Whether the session may end after this save: false when the manager said it goes on (a
    // checkpoint), true for a shutdown or when it could not be told.
    virtual bool MayEndSession() const = 0;
};

// Qt's session-manager messages as three calls. Qt hands on a save-yourself as commitDataRequest
// without saying whether the session ends (shutdown) or goes on (checkpoint), and says nothing of a
// save that is complete or a shutdown that is cancelled; the end itself, the manager's Die, comes as
// a Quit event to the application, which would close the window (and ask) if it got through. What
// Qt leaves out is read from the manager's connection itself, each message just before Qt reads it.
class QtSessionEvents final : public QObject {
    Q_OBJECT
public:
    // onGoesOn: the save-yourself is over and the session goes on (the save is complete, or the
    // shutdown was cancelled).
    QtSessionEvents(std::function<void(ISessionRequest&)> onSaveYourself, std::function<void()> onDie,
        std::function<void()> onGoesOn = {});
    ~QtSessionEvents() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ConnectionWatch;
    void OnCommitData(QSessionManager& manager);
    // Reads the message waiting at the head of the manager's socket, without taking it from Qt.
    void ReadWaitingMessage(int socket);

    std::function<void(ISessionRequest&)> onSaveYourself;
    std::function<void()> onDie;
    std::function<void()> onGoesOn;
    // The sockets of the session manager's connections, and what the save-yourself that Qt reads
    // next said of the session's end.
    QSet<int> managerSockets;
    std::optional<bool> nextSaveEndsSession;
};
