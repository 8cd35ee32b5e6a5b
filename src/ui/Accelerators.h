// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>

struct Accelerator {
    QKeyCombination keys;
    int command;
};

// Accelerator table 137.
class AcceleratorTable {
public:
    static const AcceleratorTable* Load();
    // The command bound to a key press, or 0.
    int Translate(QKeyCombination keys) const;
};
