// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QTableView;

// Marks a row of the list selected, takes the keyboard focus mark off it and scrolls it fully into
// view vertically. A row the list does not have leaves the list as it is.
void MarkSelectedRow(QTableView& list, std::int32_t row);
