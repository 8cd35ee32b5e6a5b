// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

// Works the main window's editing form and alarm list through their widgets, as a user does:
// keys into the edits and lists, mouse clicks on the buttons and on the list's rows.
class FormDriver {
public:
    explicit FormDriver(CAlarmDlg& window)
        : dlg(window)
    {
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dlg.Control(id)); }
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(dlg.Control(id)); }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(dlg.Control(id)); }
    QCheckBox* Check(int id) const { return qobject_cast<QCheckBox*>(dlg.Control(id)); }
    QRadioButton* Radio(int id) const { return qobject_cast<QRadioButton*>(dlg.Control(id)); }
    QTableView* List() const { return qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST)); }
    QString Text(int id) const { return Edit(id)->text(); }

    // Replaces the edit's text by typing.
    void Type(int id, const QString& text) const
    {
        QLineEdit* edit = Edit(id);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Replaces the edit's text with text committed by an input method, as non-ASCII text arrives.
    void Compose(int id, const QString& text) const
    {
        QLineEdit* edit = Edit(id);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    }
    // A mouse click on a push button; a disabled one ignores it.
    void Press(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Space on a radio button or check box, which clicks it.
    void Toggle(int id) const { QTest::keyClick(dlg.Control(id), Qt::Key_Space); }
    void SetCheck(int id, bool checked) const
    {
        if (Check(id)->isChecked() != checked)
            Toggle(id);
    }
    // Picks a drop-down list's entry with the keyboard, so that the list reports a user's choice.
    void Choose(int id, int index) const
    {
        QComboBox* combo = Combo(id);
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // Fills date (or weekly choice), time and message and presses Add.
    void AddOnce(const QString& date, const QString& time, const QString& message) const
    {
        Toggle(IDC_ONCE);
        Type(IDC_DATE, date);
        Type(IDC_TIME, time);
        Type(IDC_MESSAGE, message);
        Press(IDC_ADD);
    }

    QPoint RowCentre(int row) const { return List()->visualRect(List()->model()->index(row, 1)).center(); }
    void ClickRow(int row) const { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row)); }
    void DoubleClickRow(int row) const { QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(row)); }
    void RightClickRow(int row) const { QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowCentre(row)); }
    // A point of the list below its last row.
    QPoint BesideRows() const
    {
        const QAbstractItemModel* model = List()->model();
        const int below
            = model->rowCount() == 0 ? 5 : List()->visualRect(model->index(model->rowCount() - 1, 0)).bottom() + 5;
        return { 20, below };
    }
    void ClickBesideRows() const { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, BesideRows()); }
    void RightClickBesideRows() const { QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, BesideRows()); }

    // The texts the list shows in a row: date, time, message.
    QStringList Row(int row) const
    {
        const QAbstractItemModel* model = List()->model();
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts.push_back(model->index(row, column).data().toString());
        return texts;
    }
    int Rows() const { return List()->model()->rowCount(); }
    // The rows the list marks selected.
    QList<int> MarkedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }

    // The row Remove acts on: the one row marked, with Remove enabled; -1 for none.
    int Selected() const
    {
        const QList<int> marked = MarkedRows();
        if (marked.size() != 1 || !Button(IDC_REMOVE)->isEnabled())
            return -1;
        return marked.front();
    }

    // Which of Add, Update, Remove and Clear are enabled, as "AURC" with '-' for a disabled one.
    QString Buttons() const
    {
        QString states;
        states += Button(IDC_ADD)->isEnabled() ? QLatin1Char('A') : QLatin1Char('-');
        states += Button(IDC_UPDATE)->isEnabled() ? QLatin1Char('U') : QLatin1Char('-');
        states += Button(IDC_REMOVE)->isEnabled() ? QLatin1Char('R') : QLatin1Char('-');
        states += Button(IDC_CLEAR)->isEnabled() ? QLatin1Char('C') : QLatin1Char('-');
        return states;
    }

private:
    CAlarmDlg& dlg;
};
