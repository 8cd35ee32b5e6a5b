// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CutTextToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {
// Rich text, so that the tooltip wraps a long line instead of running off the screen.
QString ToolTipText(const QString& whole)
{
    // Escaping keeps a "<" or "&" in the cell's text literal, and pre-wrap keeps its line breaks
    // and runs of spaces, which HTML would fold.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + whole.toHtmlEscaped() + QStringLiteral("</p>");
}
}

CutTextToolTips::CutTextToolTips(QAbstractItemView* itemView)
    : QObject(itemView)
    , view(itemView)
{
    view->viewport()->installEventFilter(this);
}

bool CutTextToolTips::IsCut(const QModelIndex& index, const QString& whole) const
{
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (shown != whole)
        return true;
    // Text the model shortened has been caught above; this finds what the view itself elides: a
    // hint of 120 pixels in a cell of 90 is cut, a hint of exactly 90 is not.
    return view->sizeHintForIndex(index).width() > view->visualRect(index).width();
}

bool CutTextToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != view->viewport())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    const QString whole = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    if (whole.isEmpty() || !IsCut(index, whole))
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), ToolTipText(whole), view->viewport(), view->visualRect(index));
    // Consumed even when nothing is shown, or the view would go on to show the tooltip role's text
    // for an uncut cell.
    return true;
}
