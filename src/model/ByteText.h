// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The one mapping between the program's 8-bit texts and what widgets show and edit. UTF-8 reads as
// its characters, CR LF and LF as themselves; every byte that is not part of UTF-8, and a lone CR
// (which an edit would take for a line break), show as the private-use character U+F700 + byte,
// which maps back to that byte. So bytes that the user did not touch come back unchanged, whatever
// their encoding.
QString TextFromBytes(QByteArrayView bytes);
QByteArray BytesFromText(QStringView text);

// At most maxBytes bytes of the text for a display that cannot show more, cut at a character and
// ended with an ellipsis when it was cut.
QString TextPrefixFromBytes(QByteArrayView bytes, qsizetype maxBytes);

// The text's bytes (as BytesFromText gives them) for one line of a terminal or a log: a control
// character, a line break above all, is written as \n, \r, \t or \xHH, so that a name holding one
// cannot end the line or start another; every other byte, UTF-8 or not, is written as it is.
QByteArray OneLineBytes(QStringView text);
