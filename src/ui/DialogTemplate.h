// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <span>
#include <vector>

class QWidget;

// A control of a dialog template: kind, id, caption and its rectangle in dialog units.
struct ControlTemplate {
    enum class Kind {
        RadioButton,
        GroupBox,
        Edit,
        StaticText,
        PushButton,
        DefaultPushButton,
        CheckBox,
        DropDownList,
        ListView,
        Icon,
    };
    enum Style : unsigned {
        None = 0,
        ReadOnly = 1u << 0,
        Centered = 1u << 1,
        AutoHScroll = 1u << 2,
        GroupStart = 1u << 3,
        MultiLine = 1u << 4,
        WantReturn = 1u << 5,
        VScroll = 1u << 6,
    };
    Kind kind;
    int id;
    const char* caption;
    int x, y, width, height;
    // Accessible name where the caption does not say it (none, or a sign such as "..."): the label,
    // the group or the words that name the control.
    const char* label;
    unsigned style;
};

// Converts dialog units to pixels with the real metrics of a font: a horizontal unit is a
// quarter of the average character width, a vertical unit an eighth of the character height.
// Each value is rounded to the nearest pixel, as the dialog manager rounds it.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int averageCharWidth, int charHeight);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int w, int h) const;
    // Pixels given for the reference dialog font (base units 6 x 13), scaled to this font, so that
    // a pixel width set beside the dialog units keeps its proportion to them.
    int ReferencePixels(int pixels) const;

private:
    int averageWidth;
    int height;
};

// Where a caption (static text, check box, radio button) goes whose text needs more room than its
// template rectangle gives: widened to the size it needs, keeping its left edge and its vertical
// centre, when that overlaps no other control and crosses no group box frame; else the template
// rectangle, unchanged. `others` holds every other control's rectangle, `groupBoxes` the frames.
QRect FitCaption(
    const QRect& rect, const QSize& needed, std::span<const QRect> others, std::span<const QRect> groupBoxes);

// Makes the controls of a template on `client`, in template order (which is the tab order), places
// them in the dialog units of the client's font and gives the client the template's size. Captions
// that need more room than their rectangle get it where FitCaption allows; group boxes lie below
// the controls they frame. Returns one widget per row of `items`, in the same order.
std::vector<QWidget*> BuildDialog(QWidget& client, int width, int height, std::span<const ControlTemplate> items);

// The main window: its size in dialog units and its controls in template order.
inline constexpr int kMainDialogWidth = 530;
inline constexpr int kMainDialogHeight = 220;
std::span<const ControlTemplate> MainDialogTemplate();
// The About box.
inline constexpr int kAboutDialogWidth = 235;
inline constexpr int kAboutDialogHeight = 55;
std::span<const ControlTemplate> AboutDialogTemplate();
