// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

class QLineEdit;

// Lets an edit take only as much text as its visible width shows: typing or pasting that would
// need a horizontal scroll is refused. Texts the program sets itself are kept whole.
class FitWidthValidator final : public QValidator {
    Q_OBJECT
public:
    explicit FitWidthValidator(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

    // Whether the text fits the edit's text area with room for the cursor.
    static bool Fits(const QLineEdit& edit, const QString& text);

private:
    const QLineEdit* edit;
};
