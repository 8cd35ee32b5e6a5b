// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;
class QDialog;
class QMenu;
class QPoint;

// Modal runs of dialogs and popup menus. Production runs the dialog's own event loop, so
// window timers keep firing while it is open.
class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    // Runs the dialog modally and returns its result code (QDialog::Accepted / Rejected).
    virtual int RunModal(QDialog& dialog) = 0;
    // Shows the popup at a screen position and returns the chosen action, or nullptr.
    virtual QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPos) = 0;
};
