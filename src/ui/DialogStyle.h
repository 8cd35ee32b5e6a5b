// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The program's style, on top of the desktop's, whatever style that is:
// - group boxes as dialog templates draw them: the title sits on the frame's top line, so the frame
//   takes the box's whole rectangle and the controls inside keep the room the template gives them;
// - under a dark palette (told by its colours: a window darker than its text), check and radio
//   indicators, disabled buttons and the list's grid keep a visible contrast to what lies behind them;
// - a focused button carries a focus ring of its own inside its outline, so that it never looks
//   like the default button; a focused list shows it on its frame;
// - the frames of text boxes and lists stay whole at fractional scale factors where Fusion draws them;
// - the menu bar's overflow icon is read only if it is ever shown.
// Everything else is left to the application's style.
class DialogStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // On top of `base`, which it takes over.
    explicit DialogStyle(QStyle* base);

    // Makes it the application's style, on top of the one the application has: the application
    // object does so at start-up, before any window is built. Again only after another style replaced it.
    static void Install();
    // The installed style, or nullptr.
    static DialogStyle* Instance();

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
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

    // A palette whose window is darker than its text.
    static bool IsDark(const QPalette& palette);
    // The outline an indicator gets under a dark palette: between the window and its text.
    static QColor IndicatorOutline(const QPalette& palette, bool enabled);

private:
    // Whether the style underneath is Fusion, or a style that hands its drawing on to Fusion.
    bool DrawsFusionFrames() const;
    void DrawGroupBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void DrawPixelFrame(const QStyleOption* option, QPainter* painter, const QColor& color) const;
};
