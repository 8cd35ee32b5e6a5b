// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LineEditBytes.h"

#include "model/ByteText.h"

#include <QLineEdit>
#include <QVariant>

namespace {
// Far wider than the box, and quick to lay out.
constexpr qsizetype kShownBytes = 4096;
// Both are dynamic properties of the edit, so they go away with it. They are set and removed
// together.
constexpr char kWholeBytes[] = "belvaneWholeBytes";
constexpr char kShownText[] = "belvaneShownText";
}

void SetLineEditBytes(QLineEdit& edit, const QByteArray& bytes)
{
    if (bytes.size() <= kShownBytes) {
        // An invalid QVariant removes the property, so the bytes of an earlier long text cannot
        // come back for this one.
        edit.setProperty(kWholeBytes, QVariant());
        edit.setProperty(kShownText, QVariant());
        edit.setText(TextFromBytes(bytes));
        return;
    }
    const QString shown = TextPrefixFromBytes(bytes, kShownBytes);
    edit.setProperty(kWholeBytes, bytes);
    edit.setProperty(kShownText, shown);
    edit.setText(shown);
    // Setting the text leaves the cursor at its end, which would scroll the beginning out of view.
    edit.setCursorPosition(0);
}

QByteArray LineEditBytes(const QLineEdit& edit)
{
    const QVariant shown = edit.property(kShownText);
    // The texts are compared, so a change the user takes back gives the whole bytes again. With
    // any other text, the bytes beyond the shown part are gone.
    if (shown.isValid() && edit.text() == shown.toString())
        return edit.property(kWholeBytes).toByteArray();
    return BytesFromText(edit.text());
}
