#pragma once

#include <QFont>
#include <QRect>
#include <span>

// A control of a dialog template: kind, id, caption and its rectangle in dialog units.
struct ControlTemplate {
    enum class Kind { RadioButton, GroupBox, Edit, StaticText, PushButton, DefaultPushButton, CheckBox, DropDownList, ListView };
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
    // Accessible name for controls with no caption of their own: the label or group that names it.
    const char* label;
    unsigned style;
};

// Converts dialog units to pixels with the real metrics of a font: a horizontal unit is a
// quarter of the average character width, a vertical unit an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int w, int h) const;
    int baseX() const { return averageWidth; }
    int baseY() const { return height; }

private:
    int averageWidth;
    int height;
};

// The font the dialogs are laid out in.
QFont DialogFont();

std::span<const ControlTemplate> MainDialogTemplate();
