// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FitWidthValidator.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The line edit's fixed inner margin on each side of the text, as it lays its text out.
constexpr int kLineEditHorizontalMargin = 2;
}

FitWidthValidator::FitWidthValidator(QLineEdit* lineEdit)
    : QValidator(lineEdit)
    , edit(lineEdit)
{
}

QValidator::State FitWidthValidator::validate(QString& input, int&) const
{
    // The answer is Invalid rather than Intermediate because a line edit turns a change down only
    // on Invalid; an Intermediate text would be let in.
    return Fits(*edit, input) ? Acceptable : Invalid;
}

bool FitWidthValidator::Fits(const QLineEdit& lineEdit, const QString& text)
{
    // QLineEdit keeps its own initStyleOption protected, so the option is filled in by hand; the
    // style derives the contents rectangle from it.
    QStyleOptionFrame option;
    option.initFrom(&lineEdit);
    option.rect = lineEdit.rect();
    option.lineWidth
        = lineEdit.hasFrame() ? lineEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &lineEdit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = lineEdit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &lineEdit)
                               .marginsRemoved(lineEdit.textMargins());
    // With contents 100 pixels wide, 96 are left for text and cursor together: beside a 1 pixel
    // cursor a text of 95 pixels fits and one of 96 does not.
    const int available = contents.width() - 2 * kLineEditHorizontalMargin;
    const int cursorWidth = lineEdit.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &lineEdit);
    return lineEdit.fontMetrics().horizontalAdvance(text) + cursorWidth <= available;
}
