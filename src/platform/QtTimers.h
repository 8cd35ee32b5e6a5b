#pragma once

#include "platform/Clock.h"
#include "platform/Timers.h"

#include <QObject>
#include <map>
#include <memory>

class QTimer;

// Window timers on Qt. Each id is a single-shot precise QTimer that is re-armed *before* the
// handler runs: Qt does not deliver a timer again while its own handler is still running, so a
// repeating QTimer would stop ticking while its handler sits in a modal dialog.
class QtTimers final : public QObject, public ITimers {
    Q_OBJECT
public:
    explicit QtTimers(const IClock& clock);
    ~QtTimers() override;

    void SetHandler(std::function<void(int id)> handler) override;
    void SetTimer(int id, int intervalMs) override;
    void SetSecondTimer(int id) override;
    void KillTimer(int id) override;
    bool IsArmed(int id) const override;

private:
    struct Entry {
        std::unique_ptr<QTimer> timer;
        int intervalMs = 0;
        bool secondAligned = false;
    };
    void Arm(int id, Entry& entry);
    void Expired(int id, const QTimer* source);

    const IClock& clock;
    std::function<void(int)> handler;
    std::map<int, Entry> entries;
};
