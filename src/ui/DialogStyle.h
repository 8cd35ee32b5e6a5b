// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The program's style, on top of the desktop's:
// - group boxes as dialog templates draw them: the title sits on the frame's top line, so the frame
//   takes the box's whole rectangle and the controls inside keep the room the template gives them;
// - under a dark palette, check and radio indicators, disabled buttons and the list's grid keep a
//   visible contrast to what lies behind them;
// - a focused button carries a focus ring of its own inside its outline, so that it never looks
//   like the default button; a focused list shows it on its frame;
// - the frames of text boxes and lists stay whole at fractional scale factors.
// Everything else is left to the application's style.
class DialogStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // One instance for the whole program, owned by the application object, so that it outlives
    // every widget that uses it.
    static DialogStyle* Instance();
    // Makes it the application's style (once); the dialogs call it before they build their controls.
    static void Install();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
        const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;

    // A palette whose window is darker than its text.
    static bool IsDark(const QPalette& palette);
    // The outline an indicator gets under a dark palette: between the window and its text.
    static QColor IndicatorOutline(const QPalette& palette, bool enabled);

private:
    DialogStyle();
    bool DrawsFusionShapes() const;
    void DrawGroupBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void DrawPixelFrame(const QStyleOption* option, QPainter* painter, const QColor& color) const;
};
