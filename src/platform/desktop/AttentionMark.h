// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The desktop's mark on a top-level window that wants the user (a blinking task-bar entry). On X11
// it is _NET_WM_STATE_DEMANDS_ATTENTION, put on and taken back with the client message the window
// manager expects, as QApplication::alert would put it on; elsewhere QApplication::alert puts it on
// and the desktop takes it back when the window is activated (Wayland offers no request for that).
// A window that is active and not minimised gets no mark.
void SetAttentionMark(QWidget& window, bool wanted);
