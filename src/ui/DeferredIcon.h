// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <functional>

// An icon that is made only when it is first drawn or measured: a widget that is given an icon it
// may never show (the menu bar's overflow button) reads no image for it. Reading any image asks
// every image-format plugin first, which loads them all.
QIcon DeferredIcon(std::function<QIcon()> make);
