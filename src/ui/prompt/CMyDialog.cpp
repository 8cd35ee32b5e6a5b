#include "ui/prompt/CMyDialog.h"

#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"

#include <QPlainTextEdit>
#include <QPushButton>

CMyDialog::CMyDialog(QByteArray titleText, QByteArray initialText, QByteArray okText, QByteArray cancelText)
    : QDialog(nullptr)
    , title(std::move(titleText))
    , text(std::move(initialText))
{
    okCaption = okText.isEmpty() ? QByteArray("OK") : std::move(okText);
    cancelCaption = cancelText.isEmpty() ? QByteArray("Cancel") : std::move(cancelText);
    setObjectName(QStringLiteral("CMyDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    OnInitDialog();
}

bool CMyDialog::OnInitDialog()
{
    const DialogUnits units(font());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(units.Rect(53, 77, 74, 14));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(units.Rect(130, 77, 74, 14));
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("IDC_%1").arg(IDC_PROMPT_TEXT));
    textEdit->setGeometry(units.Rect(7, 7, 244, 65));
    textEdit->setTabChangesFocus(true);
    setFixedSize(units.X(258), units.Y(98));

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(QString::fromUtf8(title));
    okButton->setText(QString::fromUtf8(okCaption));
    cancelButton->setText(QString::fromUtf8(cancelCaption));
    okButton->setAccessibleName(okButton->text().remove(QLatin1Char('&')));
    cancelButton->setAccessibleName(cancelButton->text().remove(QLatin1Char('&')));
    textEdit->setAccessibleName(QString::fromUtf8(title));
    DoDataExchange(false);
    connect(textEdit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    okButton->setFocus();
    return true;
}

void CMyDialog::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        text = textEdit->toPlainText().toUtf8();
    else
        textEdit->setPlainText(QString::fromUtf8(text));
}

void CMyDialog::OnTextChanged()
{
    DoDataExchange(true);
}
