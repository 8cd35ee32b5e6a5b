// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// Group boxes as dialog templates draw them: the title sits on the frame's top line, so the frame
// takes the box's whole rectangle and the controls inside keep the room the template gives them.
// Everything else is left to the application's style.
class GroupBoxStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // One instance for the whole program, owned by the application object, so that it outlives
    // every group box that uses it.
    static GroupBoxStyle* Instance();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
        const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;

private:
    GroupBoxStyle();
};
