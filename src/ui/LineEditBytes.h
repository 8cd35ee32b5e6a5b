// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QLineEdit;

// A line edit lays out its whole text at every repaint, which takes seconds for a message of
// megabytes. Such a text is shown as its first bytes with an ellipsis; as long as the user leaves
// what is shown as it is, the edit stands for the whole text.
void SetLineEditBytes(QLineEdit& edit, const QByteArray& bytes);
// The bytes the edit stands for: the whole text set, or what the user made of it.
QByteArray LineEditBytes(const QLineEdit& edit);
