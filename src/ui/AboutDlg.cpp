#include "ui/AboutDlg.h"

#include "ui/DialogTemplate.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Belvane"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    const DialogUnits units(font());

    auto* picture = new QLabel(this);
    const QRect iconRect = units.Rect(11, 17, 20, 20);
    picture->setGeometry(iconRect);
    picture->setPixmap(icon.pixmap(qMin(iconRect.width(), iconRect.height())));
    picture->setAccessibleName(QStringLiteral("Belvane"));

    auto* name = new QLabel(this);
    name->setTextFormat(Qt::PlainText);
    name->setText(QStringLiteral("Belvane Version 1.0"));
    name->setGeometry(units.Rect(40, 10, 119, 8).adjusted(0, 0, 0, 2));

    auto* line = new QLabel(this);
    line->setTextFormat(Qt::PlainText);
    line->setText(QStringLiteral("The dependable alarm scheduler"));
    line->setGeometry(units.Rect(40, 25, 119, 8).adjusted(0, 0, 0, 2));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setGeometry(units.Rect(178, 7, 50, 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(units.X(235), units.Y(55));
}
