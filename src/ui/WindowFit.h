// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QFontMetrics;
class QWidget;

// The size a window's client area gets on a screen: its natural size where that and the window's
// frame fit the available area, else as much of it as fits in each direction. With `scrollBar`, the
// extent of a scroll bar, a direction that is cut makes room for its bar in the other where it can,
// so that only one direction scrolls.
QSize FittedWindowSize(const QSize& natural, const QSize& available, const QMargins& frame, int scrollBar = 0);

// The window's frame as the desktop draws it once shown; before that, a title bar and borders as
// most desktops draw them at this font.
QMargins WindowFrameMargins(const QWidget& window);

// The least size worth scrolling in: a few lines of text.
QSize MinimumScrollingSize(const QFontMetrics& metrics);
