// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/prompt/CMyDialog.h"

#include "model/ByteText.h"
#include "platform/ModalRunner.h"
#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"
#include "ui/WindowFit.h"
#include "ui/accessible/WindowAccessibility.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <array>
#include <vector>

namespace {
using K = ControlTemplate::Kind;
using S = ControlTemplate::Style;

// The prompt, in tab order: OK first, so that it has the focus when the dialog opens.
constexpr int kWidth = 258;
constexpr int kHeight = 98;
const std::array<ControlTemplate, 3> kPromptControls { {
    { K::DefaultPushButton, IDOK, "OK", 53, 77, 74, 14, nullptr, S::None },
    { K::PushButton, IDCANCEL, "Cancel", 130, 77, 74, 14, nullptr, S::None },
    { K::Edit, IDC_PROMPT_TEXT, "", 7, 7, 244, 65, nullptr, S::MultiLine | S::WantReturn | S::VScroll },
} };

QString AccessibleCaption(const QByteArray& caption)
{
    return TextFromBytes(caption).remove(QLatin1Char('&'));
}
}

CMyDialog::CMyDialog(QByteArray titleText, QByteArray initialText, QByteArray okText, QByteArray cancelText)
    : QDialog(nullptr)
    , title(std::move(titleText))
    , text(std::move(initialText))
{
    okCaption = okText.isEmpty() ? QByteArray("OK") : std::move(okText);
    cancelCaption = cancelText.isEmpty() ? QByteArray("Cancel") : std::move(cancelText);
    setObjectName(QStringLiteral("CMyDialog"));
    InstallWindowAccessibility(this);
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    // The owner takes no input while the prompt is open.
    setWindowModality(Qt::ApplicationModal);
    CreateControls();
    OnInitDialog();
}

int CMyDialog::DoModal(IModalRunner& modal)
{
    return modal.RunModal(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMyDialog::CreateControls()
{
    const std::vector<QWidget*> widgets = BuildDialog(*this, kWidth, kHeight, kPromptControls);
    for (std::size_t i = 0; i < kPromptControls.size(); ++i) {
        switch (kPromptControls[i].id) {
        case IDOK:
            okButton = qobject_cast<QPushButton*>(widgets[i]);
            break;
        case IDCANCEL:
            cancelButton = qobject_cast<QPushButton*>(widgets[i]);
            break;
        default:
            textEdit = qobject_cast<QPlainTextEdit*>(widgets[i]);
            break;
        }
    }
    // The dialog may be made larger (a long log reads better so); the text grows with it and the
    // buttons keep to the bottom centre. It starts at the template's size, or the screen's if smaller.
    templateSize = size();
    templateText = textEdit->geometry();
    templateOk = okButton->geometry();
    templateCancel = cancelButton->geometry();
    FitToScreen();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and the close box end the dialog through reject() as Cancel does.
}

void CMyDialog::FitToScreen()
{
    QSize start = templateSize;
    if (const QScreen* on = screen())
        start = FittedWindowSize(templateSize, on->availableGeometry().size(), WindowFrameMargins(*this));
    setMinimumSize(start);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(start);
}

void CMyDialog::showEvent(QShowEvent* event)
{
    // The screen it opens on may be smaller than the one it was made for.
    FitToScreen();
    QDialog::showEvent(event);
}

void CMyDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize grown = size() - templateSize;
    textEdit->setGeometry(templateText.adjusted(0, 0, grown.width(), grown.height()));
    const QPoint buttonShift(grown.width() / 2, grown.height());
    okButton->setGeometry(templateOk.translated(buttonShift));
    cancelButton->setGeometry(templateCancel.translated(buttonShift));
}

bool CMyDialog::OnInitDialog()
{
    DoDataExchange(false);
    setWindowTitle(TextFromBytes(title));
    okButton->setText(TextFromBytes(okCaption));
    cancelButton->setText(TextFromBytes(cancelCaption));
    okButton->setAccessibleName(AccessibleCaption(okCaption));
    cancelButton->setAccessibleName(AccessibleCaption(cancelCaption));
    textEdit->setAccessibleName(TextFromBytes(title));
    connect(textEdit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    okButton->setFocus(Qt::OtherFocusReason);
    return true;
}

void CMyDialog::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        text = TextFromEdit(textEdit->document()->toRawText());
    } else {
        const QSignalBlocker quiet(textEdit);
        textEdit->setPlainText(TextForEdit(text));
    }
}

void CMyDialog::OnTextChanged()
{
    DoDataExchange(true);
}

QString CMyDialog::TextForEdit(const QByteArray& bytes)
{
    // CR LF and LF make a line of the edit; a lone CR shows as a character of its own and stays so.
    return TextFromBytes(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QByteArray CMyDialog::TextFromEdit(const QString& shown)
{
    QString lines = shown;
    // The edit separates its lines with paragraph separators, Shift+Enter with line separators.
    lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return BytesFromText(lines);
}
