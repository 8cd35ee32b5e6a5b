// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Window timers by id. Arming an id that is already armed re-arms it; every expiry calls the
// handler with the id, also while the handler of an earlier expiry is still inside a modal run.
class ITimers {
public:
    virtual ~ITimers() = default;
    virtual void SetHandler(std::function<void(int id)> handler) = 0;
    // Repeating timer with a fixed interval.
    virtual void SetTimer(int id, int intervalMs) = 0;
    // Repeating timer that fires just after each wall-clock second boundary.
    virtual void SetSecondTimer(int id) = 0;
    virtual void KillTimer(int id) = 0;
    virtual bool IsArmed(int id) const = 0;
};
