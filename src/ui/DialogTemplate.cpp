// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogTemplate.h"

#include "ui/DialogStyle.h"
#include "ui/FitWidthValidator.h"
#include "ui/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <array>

namespace {
using K = ControlTemplate::Kind;
using S = ControlTemplate::Style;

// Short, as the template tables use them on nearly every row.
constexpr unsigned Ro = S::ReadOnly; // NOLINT(readability-identifier-naming)
constexpr unsigned Ah = S::AutoHScroll; // NOLINT(readability-identifier-naming)

// The main window, in template order, which is also the tab order.
const std::array<ControlTemplate, 40> kMainControls { {
    { K::RadioButton, IDC_ONCE, "Once", 23, 63, 33, 10, nullptr, S::GroupStart },
    { K::RadioButton, IDC_DAILY, "Daily", 23, 75, 31, 10, nullptr, S::None },
    { K::RadioButton, IDC_WEEKLY, "Weekly", 23, 87, 39, 10, nullptr, S::None },
    { K::GroupBox, -1, "Date", 12, 10, 84, 30, nullptr, S::None },
    { K::Edit, IDC_CLOCK_DATE, "", 18, 21, 71, 14, "Date", Ro | S::Centered | Ah },
    { K::GroupBox, -1, "Time", 101, 10, 72, 30, nullptr, S::None },
    { K::Edit, IDC_CLOCK_TIME, "", 108, 21, 59, 14, "Time", Ro | S::Centered | Ah },
    { K::GroupBox, -1, "Alarms Configurations", 12, 43, 161, 100, nullptr, S::None },
    { K::GroupBox, -1, "Frequency", 18, 51, 48, 51, nullptr, S::None },
    { K::GroupBox, -1, "Alarms", 267, 10, 251, 199, nullptr, S::None },
    { K::GroupBox, -1, "Time Settings", 70, 51, 98, 51, nullptr, S::None },
    { K::StaticText, -1, "Date:", 76, 65, 19, 8, nullptr, S::None },
    { K::StaticText, -1, "Time:", 76, 87, 18, 8, nullptr, S::None },
    { K::Edit, IDC_DATE, "", 98, 63, 63, 14, "Date:", S::None },
    { K::Edit, IDC_TIME, "", 98, 84, 63, 14, "Time:", S::None },
    { K::GroupBox, -1, "Modification Controls", 178, 90, 83, 53, nullptr, S::None },
    { K::PushButton, IDC_REMOVE, "&Remove", 184, 102, 33, 14, nullptr, S::None },
    { K::DefaultPushButton, IDC_ADD, "&Add", 184, 122, 33, 14, nullptr, S::None },
    { K::PushButton, IDC_SNOOZE, "Snoo&ze", 23, 117, 33, 14, nullptr, S::None },
    { K::PushButton, IDC_STOP_ALARM, "&Stop Alarm", 116, 117, 46, 14, nullptr, S::None },
    { K::GroupBox, -1, "Alarm Music File", 12, 145, 249, 31, nullptr, S::None },
    { K::Edit, IDC_SOUND_FILE, "", 17, 156, 160, 14, "Alarm Music File", Ro | Ah },
    { K::PushButton, IDC_BROWSE_SOUND, "...", 181, 157, 17, 12, "Choose sound file", S::None },
    { K::GroupBox, -1, "Alarm Message", 12, 178, 249, 31, nullptr, S::None },
    { K::Edit, IDC_MESSAGE, "", 17, 189, 201, 14, "Alarm Message", Ah },
    { K::GroupBox, -1, "Snooze Control", 18, 105, 150, 33, nullptr, S::None },
    { K::DropDownList, IDC_SNOOZE_TIME, "", 60, 118, 52, 30, "Snooze interval", S::VScroll },
    { K::DropDownList, IDC_WEEKDAY, "", 98, 64, 63, 76, "Weekday", S::VScroll },
    { K::PushButton, IDC_UPDATE, "&Update", 221, 102, 33, 14, nullptr, S::None },
    { K::PushButton, IDC_CLEAR, "&Clear", 221, 122, 33, 14, nullptr, S::None },
    { K::CheckBox, IDC_AUTO_KILL, "Auto &Kill Alarm", 185, 37, 62, 10, nullptr, S::None },
    { K::GroupBox, -1, "Alarm Event Options", 178, 10, 83, 76, nullptr, S::None },
    { K::CheckBox, IDC_AUTO_ALERT, "Auto Aler&t", 185, 23, 63, 10, nullptr, S::None },
    { K::PushButton, IDC_LOGS, "&Logs", 222, 189, 33, 14, nullptr, S::None },
    { K::PushButton, IDC_PREVIEW_PLAY, ">", 200, 157, 17, 12, "Play", S::None },
    { K::PushButton, IDC_PREVIEW_STOP, "X", 238, 157, 17, 12, "Stop", S::None },
    { K::PushButton, IDC_PREVIEW_PAUSE, "||", 219, 157, 17, 12, "Pause", S::None },
    { K::ListView, IDC_ALARM_LIST, "", 273, 21, 238, 182, "Alarms", S::None },
    { K::DropDownList, IDC_KILL_TIME, "", 190, 61, 60, 30, "Kill Time", S::VScroll },
    { K::GroupBox, -1, "Kill Time", 184, 50, 72, 29, nullptr, S::None },
} };

// The About box: the program icon, the name and version, a second line, OK.
const std::array<ControlTemplate, 4> kAboutControls { {
    { K::Icon, IDI_APPICON, "", 11, 17, 20, 20, "Belvane", S::None },
    { K::StaticText, -1, "Belvane Version 1.0", 40, 10, 119, 8, nullptr, S::None },
    { K::StaticText, -1, "The dependable alarm scheduler", 40, 25, 119, 8, nullptr, S::None },
    { K::DefaultPushButton, IDOK, "OK", 178, 7, 50, 16, nullptr, S::None },
} };

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

bool Crosses(const QRect& rect, const QRect& frame)
{
    // Either wholly inside the frame, clear of its lines, or wholly outside it.
    return rect.intersects(frame) && !frame.adjusted(1, 1, -1, -1).contains(rect);
}

QWidget* MakeEdit(const ControlTemplate& item, QWidget* client)
{
    if (item.style & S::MultiLine) {
        auto* text = new QPlainTextEdit(client);
        // Enter makes a new line; Tab moves on to the next control instead of typing a tab.
        text->setTabChangesFocus(true);
        if (item.style & S::VScroll)
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return text;
    }
    auto* edit = new QLineEdit(client);
    edit->setReadOnly(item.style & S::ReadOnly);
    // A box that takes no typing shows the window's face behind its text, as read-only and
    // disabled boxes do on the desktops that mark them at all.
    QPalette look = edit->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        if (edit->isReadOnly() || group == QPalette::Disabled)
            look.setColor(group, QPalette::Base, look.color(group, QPalette::Window));
    }
    edit->setPalette(look);
    if (item.style & S::Centered)
        edit->setAlignment(Qt::AlignCenter);
    // Without horizontal scrolling a box that takes typing takes no more text than it can show.
    if (!edit->isReadOnly() && !(item.style & S::AutoHScroll))
        edit->setValidator(new FitWidthValidator(edit));
    return edit;
}

QWidget* MakeControl(const ControlTemplate& item, QWidget* client)
{
    const QString caption = QString::fromUtf8(item.caption);
    switch (item.kind) {
    case K::RadioButton:
        return new QRadioButton(caption, client);
    case K::GroupBox: {
        auto* box = new QGroupBox(caption, client);
        // Drawn as the layout expects (the frame takes the box's whole rectangle) even if the
        // application's style is changed later.
        if (DialogStyle* style = DialogStyle::Instance())
            box->setStyle(style);
        return box;
    }
    case K::StaticText: {
        // Shown as written: no rich text.
        auto* label = new QLabel(caption, client);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case K::Edit:
        return MakeEdit(item, client);
    case K::PushButton:
    case K::DefaultPushButton: {
        auto* button = new QPushButton(caption, client);
        button->setDefault(item.kind == K::DefaultPushButton);
        return button;
    }
    case K::CheckBox:
        return new QCheckBox(caption, client);
    case K::DropDownList: {
        auto* combo = new QComboBox(client);
        combo->setEditable(false);
        return combo;
    }
    case K::ListView:
        return new QTableView(client);
    case K::Icon: {
        auto* picture = new QLabel(client);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    }
    return nullptr;
}

QString ObjectName(const ControlTemplate& item)
{
    if (item.id == IDOK)
        return QStringLiteral("IDOK");
    if (item.id == IDCANCEL)
        return QStringLiteral("IDCANCEL");
    return (item.kind == K::Icon ? QStringLiteral("IDI_%1") : QStringLiteral("IDC_%1")).arg(item.id);
}

bool HasCaptionToFit(K kind)
{
    return kind == K::RadioButton || kind == K::CheckBox || kind == K::StaticText;
}

// Widens each caption whose text does not fit its template rectangle, where there is room for it.
void FitCaptions(const QWidget& client, const std::vector<QWidget*>& captions, const std::vector<QWidget*>& groupBoxes)
{
    // The window's own edges bound a caption as a group box's frame does.
    std::vector<QRect> frames { client.rect() };
    for (const QWidget* box : groupBoxes)
        frames.push_back(box->geometry());
    for (QWidget* caption : captions) {
        std::vector<QRect> others;
        for (const QObject* child : client.children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && widget != caption && !qobject_cast<const QGroupBox*>(widget))
                others.push_back(widget->geometry());
        }
        caption->setGeometry(FitCaption(caption->geometry(), caption->sizeHint(), others, frames));
    }
}
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, rounded as the dialog manager rounds it.
    const int letters
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    averageWidth = (letters / 26 + 1) / 2;
    height = metrics.height();
}

DialogUnits::DialogUnits(int averageCharWidth, int charHeight)
    : averageWidth(averageCharWidth)
    , height(charHeight)
{
}

int DialogUnits::X(int units) const
{
    return MulDiv(units, averageWidth, 4);
}

int DialogUnits::Y(int units) const
{
    return MulDiv(units, height, 8);
}

int DialogUnits::ReferencePixels(int pixels) const
{
    constexpr int kReferenceWidth = 6;
    return (pixels * averageWidth + kReferenceWidth / 2) / kReferenceWidth;
}

QRect DialogUnits::Rect(int x, int y, int w, int h) const
{
    return { X(x), Y(y), X(w), Y(h) };
}

QRect FitCaption(
    const QRect& rect, const QSize& needed, std::span<const QRect> others, std::span<const QRect> groupBoxes)
{
    if (needed.width() <= rect.width() && needed.height() <= rect.height())
        return rect;
    QRect grown = rect;
    grown.setWidth(qMax(rect.width(), needed.width()));
    if (needed.height() > rect.height()) {
        grown.setHeight(needed.height());
        grown.moveTop(rect.top() - (needed.height() - rect.height()) / 2);
    }
    for (const QRect& other : others) {
        if (grown.intersects(other) && !rect.intersects(other))
            return rect;
    }
    for (const QRect& frame : groupBoxes) {
        if (Crosses(grown, frame) && !Crosses(rect, frame))
            return rect;
    }
    return grown;
}

std::vector<QWidget*> BuildDialog(QWidget& client, int width, int height, std::span<const ControlTemplate> items)
{
    const DialogUnits units(client.font());
    client.setFixedSize(units.X(width), units.Y(height));
    std::vector<QWidget*> widgets;
    std::vector<QWidget*> captions;
    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& item : items) {
        QWidget* widget = MakeControl(item, &client);
        QRect rect = units.Rect(item.x, item.y, item.width, item.height);
        // A drop-down list's template height includes the opened list; the closed box is one line high.
        if (item.kind == K::DropDownList)
            rect.setHeight(units.Y(14));
        widget->setGeometry(rect);
        if (item.label)
            widget->setAccessibleName(QString::fromUtf8(item.label));
        else if (item.kind != K::GroupBox && item.kind != K::StaticText)
            widget->setAccessibleName(QString::fromUtf8(item.caption).remove(QLatin1Char('&')));
        if (item.id > 0)
            widget->setObjectName(ObjectName(item));
        if (HasCaptionToFit(item.kind))
            captions.push_back(widget);
        if (item.kind == K::GroupBox)
            groupBoxes.push_back(widget);
        widgets.push_back(widget);
    }
    FitCaptions(client, captions, groupBoxes);
    // Group boxes only frame their controls: below every control, an outer box below the boxes it holds.
    std::stable_sort(groupBoxes.begin(), groupBoxes.end(),
        [](const QWidget* a, const QWidget* b) { return a->width() * a->height() < b->width() * b->height(); });
    for (QWidget* box : groupBoxes)
        box->lower();
    return widgets;
}

std::span<const ControlTemplate> MainDialogTemplate()
{
    return kMainControls;
}

std::span<const ControlTemplate> AboutDialogTemplate()
{
    return kAboutControls;
}
