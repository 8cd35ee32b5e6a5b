// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// What the session bus tells of StatusNotifier trays, asked so that no peer on it can hold the GUI
// thread for long: the watcher gets a short while to answer, and Qt's own question, which waits up to
// 25 s on a watcher that does not answer, is put to it on a worker thread.
class StatusNotifierProbe {
public:
    StatusNotifierProbe();
    ~StatusNotifierProbe();
    StatusNotifierProbe(const StatusNotifierProbe&) = delete;
    StatusNotifierProbe& operator=(const StatusNotifierProbe&) = delete;

    enum class Watcher {
        None, // no one owns the watcher's name, or there is no session bus
        WithHost,
        WithoutHost,
        Silent, // it owns the name but did not answer within the bound
    };
    // Asks the watcher whether a host is on it; one that does not answer in time counts as no tray
    // for now.
    Watcher Look() const;
    // Whether a tray icon may be made on the GUI thread now. Qt asks the watcher, blocking, when the
    // first tray icon of the process is made, and keeps the answer; with a watcher there to ask, that
    // question goes to a worker, and no icon may be made until it was answered. The first such call
    // starts it and gives it the probe's short while.
    bool QtTrayChosen(Watcher watcher);

private:
    struct Question;
    std::shared_ptr<Question> question;
};
