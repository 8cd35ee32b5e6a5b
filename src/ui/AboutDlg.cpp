// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AboutDlg.h"

#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"
#include "ui/accessible/WindowAccessibility.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <vector>

// Builds the About box from its dialog template: BuildDialog creates the widgets, then the loop
// gives the program icon to the picture label and lets a push button close the box through accept.
CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    InstallWindowAccessibility(this);
    setWindowTitle(QStringLiteral("About Belvane"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    const std::span<const ControlTemplate> items = AboutDialogTemplate();
    const std::vector<QWidget*> widgets = BuildDialog(*this, kAboutDialogWidth, kAboutDialogHeight, items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // widgets[i] is the control made from items[i]. The kind check keeps the icon off other
        // labels, and the smaller side keeps it inside the picture's.
        if (auto* picture = qobject_cast<QLabel*>(widgets[i]); picture && items[i].kind == ControlTemplate::Kind::Icon)
            picture->setPixmap(icon.pixmap(qMin(picture->width(), picture->height())));
        else if (auto* ok = qobject_cast<QPushButton*>(widgets[i]))
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
}
