// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QRect>

class IModalRunner;
class QPlainTextEdit;
class QPushButton;

// The modal prompt: a caption, an editable multi-line text and two buttons whose captions the
// caller chooses. After the run, text holds the text as the user left it. Texts are 8-bit, shown
// through TextFromBytes; CR LF makes a line break both ways, and the bytes the user did not edit
// come back unchanged, whatever their encoding.
class CMyDialog : public QDialog {
    Q_OBJECT
public:
    CMyDialog(QByteArray title, QByteArray text, QByteArray okCaption, QByteArray cancelCaption);

    // Runs the dialog modally (timers go on firing); IDOK for OK, IDCANCEL for Cancel, Esc or the
    // close box.
    int DoModal(IModalRunner& modal);

    QByteArray title;
    QByteArray okCaption;
    QByteArray cancelCaption;
    QPlainTextEdit* textEdit = nullptr; // 1022
    QByteArray text;
    QPushButton* cancelButton = nullptr; // IDCANCEL
    QPushButton* okButton = nullptr; // IDOK

    // How the edit shows a text, and what an edited text hands back.
    static QString TextForEdit(const QByteArray& text);
    static QByteArray TextFromEdit(const QString& shown);

protected:
    bool OnInitDialog();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void DoDataExchange(bool saveAndValidate);
    void OnTextChanged();

private:
    void CreateControls();
    // Starts at the template's size, or the screen's where that is smaller; never smaller than that.
    void FitToScreen();

    // The template's layout, which a larger dialog stretches.
    QSize templateSize;
    QRect templateText;
    QRect templateOk;
    QRect templateCancel;
};
