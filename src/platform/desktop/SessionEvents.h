// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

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
};

// Qt's session-manager messages as two calls. Qt hands on a save-yourself as commitDataRequest
// without saying whether the session ends (shutdown) or goes on (checkpoint), and says nothing of a
// shutdown that is cancelled; the end itself, the manager's Die, comes as a Quit event to the
// application, which would close the window (and ask) if it got through.
class QtSessionEvents final : public QObject {
    Q_OBJECT
public:
    QtSessionEvents(std::function<void(ISessionRequest&)> onSaveYourself, std::function<void()> onDie);
    ~QtSessionEvents() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCommitData(QSessionManager& manager);

    std::function<void(ISessionRequest&)> onSaveYourself;
    std::function<void()> onDie;
};
