// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Accelerators.h"

#include "ui/ResourceIds.h"

#include <array>

namespace {
// Maps key presses to command numbers through a fixed table, which Translate searches from the top
// for an entry with the same key and modifiers. Load hands out one shared object without state of
// its own.
const std::array<Accelerator, 8> kAccelerators { {
    { QKeyCombination(Qt::ControlModifier, Qt::Key_X), ID_FILE_EXIT },
    { QKeyCombination(Qt::ControlModifier, Qt::Key_N), ID_FILE_NEW },
    { QKeyCombination(Qt::ControlModifier, Qt::Key_O), ID_FILE_OPEN },
    { QKeyCombination(Qt::ControlModifier, Qt::Key_S), ID_FILE_SAVE },
    { QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), ID_FILE_SAVEAS },
    { QKeyCombination(Qt::ControlModifier, Qt::Key_L), ID_FILE_SAVELOGS },
    { QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L), ID_FILE_SAVELOGSAS },
    { QKeyCombination(Qt::ControlModifier, Qt::Key_F1), ID_HELP_ABOUT },
} };
const AcceleratorTable kTable;
}

const AcceleratorTable* AcceleratorTable::Load()
{
    // The object is static, so callers must not delete it.
    return &kTable;
}

int AcceleratorTable::Translate(QKeyCombination keys) const
{
    // Keypad and other modifiers do not change what the accelerator means.
    const auto modifiers
        = keys.keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const Accelerator& entry : kAccelerators) {
        // Modifiers must match exactly: Ctrl+Shift+S passes over the Ctrl+S entry and gives
        // ID_FILE_SAVEAS, while Ctrl+Alt+S matches no entry and gives 0.
        if (entry.keys.key() == keys.key() && entry.keys.keyboardModifiers() == modifiers)
            return entry.command;
    }
    return 0;
}
