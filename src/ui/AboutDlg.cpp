// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AboutDlg.h"

#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <vector>

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Belvane"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    const DialogUnits units(font());

    std::vector<QWidget*> widgets;
    std::vector<QLabel*> texts;
    for (const ControlTemplate& item : AboutDialogTemplate()) {
        const QRect rect = units.Rect(item.x, item.y, item.width, item.height);
        QWidget* widget = nullptr;
        switch (item.kind) {
        case ControlTemplate::Kind::Icon: {
            auto* picture = new QLabel(this);
            picture->setObjectName(QStringLiteral("IDI_%1").arg(item.id));
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture->setPixmap(icon.pixmap(qMin(rect.width(), rect.height())));
            widget = picture;
            break;
        }
        case ControlTemplate::Kind::StaticText: {
            // Shown as written: no mnemonic and no rich text.
            auto* text = new QLabel(QString::fromUtf8(item.caption), this);
            text->setTextFormat(Qt::PlainText);
            texts.push_back(text);
            widget = text;
            break;
        }
        case ControlTemplate::Kind::DefaultPushButton: {
            auto* ok = new QPushButton(QString::fromUtf8(item.caption), this);
            ok->setObjectName(QStringLiteral("IDOK"));
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
            widget = ok;
            break;
        }
        default:
            continue;
        }
        widget->setGeometry(rect);
        if (item.label)
            widget->setAccessibleName(QString::fromUtf8(item.label));
        else if (item.kind != ControlTemplate::Kind::StaticText)
            widget->setAccessibleName(QString::fromUtf8(item.caption));
        widgets.push_back(widget);
    }
    // A caption may grow where nothing else is, and never past the box's own edges.
    const QRect client(0, 0, units.X(kAboutDialogWidth), units.Y(kAboutDialogHeight));
    for (QLabel* text : texts) {
        std::vector<QRect> others;
        for (const QWidget* widget : widgets) {
            if (widget != text)
                others.push_back(widget->geometry());
        }
        text->setGeometry(FitCaption(text->geometry(), text->sizeHint(), others, { &client, 1 }));
    }
    setFixedSize(client.size());
}
