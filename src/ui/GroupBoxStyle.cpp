// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GroupBoxStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
// Room left clear of the frame line on each side of the title.
constexpr int kTitleGap = 2;

// Both overrides ask this first, so that the layout and the painting of a box agree on who handles
// it. A box that shows a check box goes to the base style, as does an option that is no group box
// option, for which the cast gives null.
bool HandledHere(const QStyleOptionComplex* option)
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox);
}

QString VisibleTitle(const QString& title)
{
    // What the title shows once its mnemonic marks are taken out ("&&" stays one ampersand).
    QString visible;
    visible.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        // The mark is skipped and the character after it taken as it is: "&File" gives "File" and
        // "A && B" gives "A & B". A mark at the very end has nothing after it and stays.
        if (title[i] == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        visible += title[i];
    }
    return visible;
}
}

// QProxyStyle takes ownership of the style it is given, so it gets a fresh one of the same name
// instead of the object the application is using.
GroupBoxStyle::GroupBoxStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

GroupBoxStyle* GroupBoxStyle::Instance()
{
    // The pointer turns null when the application object deletes the style, so a later call makes
    // a new one instead of returning a dangling pointer.
    static QPointer<GroupBoxStyle> style;
    if (!style) {
        style = new GroupBoxStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QRect GroupBoxStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const
{
    if (control != CC_GroupBox || !HandledHere(option))
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QFontMetrics& metrics = box->fontMetrics;
    const QRect whole = box->rect;
    const bool titled = !box->text.isEmpty();
    switch (sub) {
    case SC_GroupBoxFrame:
        // The frame line runs through the middle of the title.
        return titled ? whole.adjusted(0, metrics.height() / 2, 0, 0) : whole;
    case SC_GroupBoxLabel: {
        if (!titled)
            return {};
        // A title that nearly fills the box moves closer to the corner rather than being cut.
        const int textWidth = metrics.horizontalAdvance(VisibleTitle(box->text));
        // In a box 100 wide with an average character of 6, a title of 80 gets the indent 6, one
        // of 92 gets 4, and one of 98 gets the least, 3, and is cut to 94. The 4 inside qMax keeps
        // the upper bound above the lower one, as qBound requires.
        const int indent = qBound(kTitleGap + 1, (whole.width() - textWidth) / 2, qMax(4, metrics.averageCharWidth()));
        const int width = qMin(textWidth, whole.width() - 2 * indent);
        // A box narrower than both indents would give a negative width; zero makes the rectangle
        // empty, and the drawing then skips the title.
        return QRect(whole.left() + indent, whole.top(), qMax(0, width), metrics.height());
    }
    case SC_GroupBoxContents: {
        const int top = titled ? metrics.height() : 2;
        return whole.adjusted(2, top, -2, -2);
    }
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void GroupBoxStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_GroupBox || !HandledHere(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);

    if (box->subControls & SC_GroupBoxFrame) {
        painter->save();
        // The title's place is cut out of the clip, so neither the line nor the fill runs behind
        // the text. Intersecting keeps whatever clip the painter came with.
        if (!label.isEmpty())
            painter->setClipRegion(QRegion(box->rect) - label.adjusted(-kTitleGap, 0, kTitleGap, 0), Qt::IntersectClip);
        // A pen 1 wide is centred on its path, so moving the path in by half a pixel lets the
        // straight lines cover whole pixels instead of blurring over two.
        const QRectF frame
            = QRectF(subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget)).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor line = box->palette.color(QPalette::WindowText);
        // The line is the text colour made mostly transparent, so it follows the palette; a
        // disabled box gets the fainter one.
        line.setAlpha(box->state & State_Enabled ? 0x48 : 0x30);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(line, 1));
        painter->setBrush(QColor(0, 0, 0, 0x05));
        painter->drawRoundedRect(frame, 2, 2);
        painter->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && !label.isEmpty()) {
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        proxy()->drawItemText(
            painter, label, flags, box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
    }
}
