// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowFit.h"

#include <QFontMetrics>
#include <QWidget>
#include <QWindow>

// Works out window sizes from the screen, the frame and the font.
QSize FittedWindowSize(const QSize& natural, const QSize& available, const QMargins& frame, int scrollBar)
{
    // Keeps room at 1 by 1 or more when the frame outgrows the screen.
    const QSize room = available.shrunkBy(frame).expandedTo(QSize(1, 1));
    QSize fitted = natural.boundedTo(room);
    if (fitted.width() < natural.width())
        fitted.setHeight(qMin(room.height(), natural.height() + scrollBar));
    // Natural 400x300 in a room of 500x200 with a bar of 15 gives 415x200.
    if (fitted.height() < natural.height())
        fitted.setWidth(qMin(room.width(), natural.width() + scrollBar));
    return fitted;
}

QMargins WindowFrameMargins(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle(); handle && window.isVisible()) {
        const QMargins margins = handle->frameMargins();
        // Null margins may mean the frame is not known yet, so the estimate below serves.
        if (!margins.isNull())
            return margins;
    }
    const int border = 4;
    const int title = qMax(24, window.fontMetrics().height() * 2);
    return { border, title, border, border };
}

QSize MinimumScrollingSize(const QFontMetrics& metrics)
{
    return { metrics.averageCharWidth() * 30, metrics.height() * 8 };
}
