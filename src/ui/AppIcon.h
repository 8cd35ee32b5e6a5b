// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon, drawn from its SVG. The sizes a window icon is made of (16, 32, 64 and 128
// pixels) were rendered from the SVG at build time, so that showing the main window neither loads
// the SVG icon engine nor renders the picture; any other size or mode is rendered from the SVG at
// its first use, as an icon made from the SVG file renders it. Pixel for pixel the same either way.
QIcon AppIcon();
// The program's icon with a mark on it: the tray's picture while an alarm rings.
QIcon RingingAppIcon();
