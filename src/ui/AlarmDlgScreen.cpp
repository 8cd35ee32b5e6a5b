// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "ui/WindowFit.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

QSize CAlarmDlg::NaturalSize() const
{
    // The template's client area below the menu bar, as it wraps at that width.
    const QWidget* client = scrollArea->widget();
    const int width = client->width();
    const int bar = menuBar->hasHeightForWidth() ? menuBar->heightForWidth(width) : menuBar->sizeHint().height();
    return { width, client->height() + qMax(0, bar) };
}

void CAlarmDlg::FitToScreen()
{
    const QScreen* on = screen();
    if (!on)
        return;
    const QSize natural = NaturalSize();
    const QMargins frame = WindowFrameMargins(*this);
    // A scroll bar, and the pixel or two a fractional scale factor may round away from the view.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea) + 2;
    const QSize fitted = FittedWindowSize(natural, on->availableGeometry().size(), frame, bar);
    if (fitted == natural) {
        setFixedSize(natural);
    } else {
        // Too large for the screen: the controls scroll, and the window may be made larger again
        // until nothing scrolls.
        setMinimumSize(fitted.boundedTo(MinimumScrollingSize(fontMetrics())));
        setMaximumSize(natural + QSize(bar, bar));
        // Shown on the screen it was fitted for, only to a smaller size: the desktop placed the
        // window for the size it had.
        resize(isVisible() && on == fittedFor ? fitted.boundedTo(size()) : fitted);
    }
    fittedFor = on;
}

void CAlarmDlg::WatchScreen(QScreen* on)
{
    // A panel that comes or goes changes the room left.
    disconnect(screenAreaWatch);
    if (on)
        screenAreaWatch = connect(on, &QScreen::availableGeometryChanged, this, [this] { FitToScreen(); });
}

void CAlarmDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!screenWatched && windowHandle()) {
        screenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* to) {
            WatchScreen(to);
            FitToScreen();
        });
        WatchScreen(windowHandle()->screen());
    }
    // The window frame is known once the window is shown: fit again with it, after the desktop
    // has had its say about where the window goes.
    QMetaObject::invokeMethod(
        this, [this] { FitToScreen(); }, Qt::QueuedConnection);
}
