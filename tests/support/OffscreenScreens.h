// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

// A screen of the offscreen platform: its size in device pixels and its logical DPI, which gives
// the scale factor (96: 1, 144: 1.5, 192: 2).
struct OffscreenScreen {
    const char* name;
    int width;
    int height;
    int dpi = 96;
};

// Before the application object: the offscreen platform with these screens side by side, the first
// the primary, from a configuration file that lives as long as the process. The plugin's own
// screen (800x800) is smaller than the main window.
void UseOffscreenScreens(std::span<const OffscreenScreen> screens);

// One desktop-sized screen (1920x1080), unless QT_QPA_PLATFORM already names a platform.
void UseOffscreenDesktop();
