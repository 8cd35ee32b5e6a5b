#pragma once

#include <QByteArray>
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The modal prompt: a caption, an editable multi-line text and two buttons whose captions the
// caller chooses. After the run, text holds the text as the user left it.
class CMyDialog : public QDialog {
    Q_OBJECT
public:
    CMyDialog(QByteArray title, QByteArray text, QByteArray okCaption, QByteArray cancelCaption);

    QByteArray title;
    QByteArray okCaption;
    QByteArray cancelCaption;
    QPlainTextEdit* textEdit = nullptr;
    QByteArray text;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;

protected:
    bool OnInitDialog();
    void DoDataExchange(bool saveAndValidate);
    void OnTextChanged();
};
