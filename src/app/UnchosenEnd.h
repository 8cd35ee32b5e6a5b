// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Ends nobody chose, while the window runs: the display's connection lost (Qt's X11 plugin then
// calls exit(1), its Wayland plugin _exit(1), each after a warning), any other exit() called behind
// the program's back, and std::terminate. Each keeps the unsaved alarms as a signal's end does, on
// the GUI thread, and then ends the process with status 1, before any static is destroyed.
class UnchosenEnd {
public:
    // keep runs on the GUI thread, at most once. onGuiTimeout runs on another thread instead when
    // the end came there and the GUI thread did not run keep in time (it was busy in a save).
    UnchosenEnd(std::function<void()> keep, void (*onGuiTimeout)());
    // The run ended in order: an exit() from here on is nobody's concern.
    ~UnchosenEnd();
    UnchosenEnd(const UnchosenEnd&) = delete;
    UnchosenEnd& operator=(const UnchosenEnd&) = delete;

    // Once the event loop runs, after the parts of Qt that are made lazily at start-up: exit()
    // destroys the statics made after its handler first, and the alarms are kept by what was made
    // before.
    void Arm();
    void Disarm();
};
