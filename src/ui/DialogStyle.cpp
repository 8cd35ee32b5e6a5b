// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogStyle.h"

#include "ui/DeferredIcon.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>

namespace {
// Room left clear of the frame line on each side of the title.
constexpr int kTitleGap = 2;

// False for an option of another type and for a checkable group box, which stay with the base
// style. Layout and painting both ask here, so the two cannot disagree about who handles a box.
bool HandledHere(const QStyleOptionComplex* option)
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox);
}

// Blends each channel linearly: share 0 gives `from`, 1 gives `to`, and 0.3 from black to white
// gives about 77 of 255. Alpha is dropped, so the result is opaque.
QColor Mix(const QColor& from, const QColor& to, float share)
{
    const auto channel = [share](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(
        channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()), channel(from.blueF(), to.blueF()));
}

// How far apart two colours are, 0 to 1, as the eye weighs the channels.
qreal Distance(const QColor& a, const QColor& b)
{
    // The weights add up to 1, so black and white are 1 apart, while two different hues of equal
    // brightness count as no distance.
    const auto luma = [](const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); };
    return qAbs(luma(a) - luma(b));
}

// Focus that came by a mouse click does not count, so a clicked indicator still gets the
// dark-palette outline.
bool KeyboardFocus(const QStyleOption* option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

QString VisibleTitle(const QString& title)
{
    // What the title shows once its mnemonic marks are taken out ("&&" stays one ampersand).
    QString visible;
    visible.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        // The mark is skipped and the character after it taken as it is: "&Add" gives "Add", "A &&
        // B" gives "A & B". A lone mark at the very end stays, as nothing follows it.
        if (title[i] == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        visible += title[i];
    }
    return visible;
}
}

DialogStyle::DialogStyle(QStyle* base)
    : QProxyStyle(base)
{
}

DialogStyle* DialogStyle::Instance()
{
    return qobject_cast<DialogStyle*>(QApplication::style());
}

void DialogStyle::Install()
{
    // The application's style becomes the base, and so the proxy's: setStyle() then leaves it alive.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !Instance())
        QApplication::setStyle(new DialogStyle(QApplication::style()));
}

bool DialogStyle::IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor DialogStyle::IndicatorOutline(const QPalette& palette, bool enabled)
{
    // The Active group serves for inactive windows too, so the outline does not change when the
    // window loses the focus. With white text on a black window it comes to about 140 of 255, or
    // 77 when disabled.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    return Mix(
        palette.color(group, QPalette::Window), palette.color(group, QPalette::WindowText), enabled ? 0.55F : 0.3F);
}

bool DialogStyle::DrawsFusionFrames() const
{
    // Fusion itself, or a desktop's proxy over it (qt6ct's, Qt's GTK theme), by class, whatever its name.
    for (const QStyle* style = baseStyle(); style;) {
        if (style->inherits("QFusionStyle"))
            return true;
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return false;
}

QRect DialogStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const
{
    if (control != CC_GroupBox || !HandledHere(option))
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // Cannot be null here, as HandledHere has already made the same cast.
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QFontMetrics& metrics = box->fontMetrics;
    const QRect whole = box->rect;
    const bool titled = !box->text.isEmpty();
    switch (sub) {
    // With a font 16 pixels high, the frame starts 8 pixels below the top of the box.
    case SC_GroupBoxFrame:
        // The frame line runs through the middle of the title.
        return titled ? whole.adjusted(0, metrics.height() / 2, 0, 0) : whole;
    case SC_GroupBoxLabel: {
        if (!titled)
            return {};
        // A title that nearly fills the box moves closer to the corner rather than being cut.
        const int textWidth = metrics.horizontalAdvance(VisibleTitle(box->text));
        // With an average character 6 wide, a title of 60 in a box of 200 is indented by 6. A
        // title of 62 in a box of 70 moves to 4 and still fits whole; in a box of 60 the indent
        // stops at 3 and the title is cut to 54. The upper bound is at least 4 because qBound
        // needs it no lower than the lower one.
        const int indent = qBound(kTitleGap + 1, (whole.width() - textWidth) / 2, qMax(4, metrics.averageCharWidth()));
        const int width = qMin(textWidth, whole.width() - 2 * indent);
        // A box too narrow for both indents gives an empty rectangle, which DrawGroupBox treats as
        // having no title.
        return QRect(whole.left() + indent, whole.top(), qMax(0, width), metrics.height());
    }
    // A titled box of 100 by 50 with a 16 pixel font leaves 96 by 32 for its contents, starting at
    // (2, 16).
    case SC_GroupBoxContents: {
        const int top = titled ? metrics.height() : 2;
        return whole.adjusted(2, top, -2, -2);
    }
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void DialogStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_GroupBox || !HandledHere(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    DrawGroupBox(option, painter, widget);
}

void DialogStyle::DrawGroupBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);

    if (box->subControls & SC_GroupBoxFrame) {
        painter->save();
        // The title's area is cut out of the clip instead of being painted over, so whatever lies
        // behind the box shows through the gap. Intersecting keeps any clip the painter already
        // has.
        if (!label.isEmpty())
            painter->setClipRegion(QRegion(box->rect) - label.adjusted(-kTitleGap, 0, kTitleGap, 0), Qt::IntersectClip);
        // The half-pixel inset puts the one-wide pen on pixel centres; on the edges themselves,
        // antialiasing would smear the line over two rows.
        const QRectF frame
            = QRectF(subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget)).adjusted(0.5, 0.5, -0.5, -0.5);
        // A translucent text colour makes the line follow light and dark palettes alike: about 28
        // percent opaque when enabled, 19 when disabled.
        QColor line = box->palette.color(QPalette::WindowText);
        line.setAlpha(box->state & State_Enabled ? 0x48 : 0x30);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(line, 1));
        painter->setBrush(QColor(0, 0, 0, 0x05));
        painter->drawRoundedRect(frame, 2, 2);
        painter->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && !label.isEmpty()) {
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        // Hiding the mnemonic drops only the underline; the "&" is still taken out of the text.
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        proxy()->drawItemText(
            painter, label, flags, box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
    }
}

void DialogStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    // Styles outline an indicator a shade off the window (Fusion a shade darker): nothing to see on a
    // dark window. The keyboard focus keeps the style's highlighted outline.
    if (!indicator || !IsDark(option->palette) || KeyboardFocus(option))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(IndicatorOutline(option->palette, option->state & State_Enabled), 1));
    const QRect& rect = option->rect;
    if (element == PE_IndicatorCheckBox) {
        painter->translate(0.5, 0.5);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        const QPointF centre = rect.center() + QPoint(1, 1);
        const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(centre, radius, radius);
    }
    painter->restore();
}

void DialogStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == CE_ShapedFrame && DrawsFusionFrames()) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && frame->frameShape == QFrame::StyledPanel && qobject_cast<const QAbstractScrollArea*>(widget)) {
            const bool focusedList = qobject_cast<const QAbstractItemView*>(widget) && (option->state & State_HasFocus);
            const QColor window = option->palette.color(QPalette::Window);
            const QColor line = IsDark(option->palette) ? Mix(window, option->palette.color(QPalette::WindowText), 0.3F)
                                                        : window.darker(140).lighter(108);
            DrawPixelFrame(option, painter, focusedList ? option->palette.color(QPalette::Highlight) : line);
            return;
        }
    }
    if (element == CE_PushButtonLabel && !(option->state & State_Enabled)) {
        // A disabled caption the palette barely sets apart from an enabled one is dimmed further.
        const QPalette& palette = option->palette;
        const QColor enabled = palette.color(QPalette::Active, QPalette::ButtonText);
        const QColor button = palette.color(QPalette::Disabled, QPalette::Button);
        if (Distance(palette.color(QPalette::Disabled, QPalette::ButtonText), button)
            > 0.6 * Distance(enabled, button)) {
            QStyleOptionButton dimmed = *qstyleoption_cast<const QStyleOptionButton*>(option);
            dimmed.palette.setColor(QPalette::Disabled, QPalette::ButtonText, Mix(button, enabled, 0.4F));
            QProxyStyle::drawControl(element, &dimmed, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_Enabled)) {
        // The focus ring lies inside the outline, which Fusion highlights for the default button too.
        const int inset = qMax(2, option->rect.height() / 8);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        QPen pen(option->palette.color(QPalette::Highlight), 1.5);
        painter->setPen(pen);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), 1.5, 1.5);
        painter->restore();
    }
}

void DialogStyle::DrawPixelFrame(const QStyleOption* option, QPainter* painter, const QColor& color) const
{
    // The frame is drawn on whole device pixels, as wide as the scale factor and at least one: at a
    // fractional factor a one-unit line falls partly under the box's contents and vanishes.
    const QTransform toDevice = painter->deviceTransform();
    // At a factor of 1.5, a rectangle of 100 by 20 at the origin covers device pixels 0 to 149 and
    // 0 to 29. The corners passed to QRect are inclusive, hence the 1 taken off.
    const QRectF mapped = toDevice.mapRect(QRectF(option->rect));
    const QRect device(QPoint(qRound(mapped.left()), qRound(mapped.top())),
        QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
    // The horizontal scale sets the thickness of all four sides; an empty width falls back to 1
    // instead of dividing by zero.
    const qreal scale = option->rect.width() > 0 ? mapped.width() / option->rect.width() : 1.0;
    // Rounds up, so 1.25 and 1.5 both give 2. The 0.01 taken off keeps a factor of 1 with a tiny
    // rounding error from giving 2.
    const int width = qMax(1, qCeil(scale - 0.01));
    const QTransform toLogical = toDevice.inverted();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The painter keeps its transform, so each strip of device pixels is mapped back to logical
    // units and lands on those same pixels when filled.
    const auto fill = [&](const QRect& pixels) { painter->fillRect(toLogical.mapRect(QRectF(pixels)), color); };
    fill(QRect(device.left(), device.top(), device.width(), width));
    // bottom() is the last row inside: with rows 0 to 29 and a width of 2, the strip starts at 28.
    // The right side works the same way.
    fill(QRect(device.left(), device.bottom() + 1 - width, device.width(), width));
    fill(QRect(device.left(), device.top(), width, device.height()));
    fill(QRect(device.right() + 1 - width, device.top(), width, device.height()));
    painter->restore();
}

int DialogStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // Callers may pass no option, and then there is no palette to judge, so the base style
    // answers. The colour travels as a packed QRgb because a style hint can only return an int.
    if (hint == SH_Table_GridLineColor && option && IsDark(option->palette)) {
        // Fusion's grid is a shade off the window colour, which a dark list's base hides.
        return static_cast<int>(
            Mix(option->palette.color(QPalette::Base), option->palette.color(QPalette::Text), 0.3F).rgba());
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon DialogStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // Every menu bar makes its overflow button at once, with this icon; the window's never shows.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        return DeferredIcon([base = QPointer<QStyle>(baseStyle()), icon, direction] {
            if (!base)
                return QIcon();
            QStyleOption made;
            made.direction = direction;
            return base->standardIcon(icon, &made, nullptr);
        });
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
