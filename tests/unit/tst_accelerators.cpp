// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Accelerators.h"
#include "ui/ResourceIds.h"

#include <QTest>

// Checks which command number the accelerator table gives for a key pressed with some modifiers.
// QTest runs translate() once for each row that translate_data() adds; translate() fetches the
// three columns by name, loads the table and compares its answer with the row's command. A command
// of 0 stands for no accelerator, and the rows expecting it cover missing modifiers, surplus ones
// and a combination the table leaves alone.
class TstAccelerators : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
};

void TstAccelerators::translate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+X: Exit") << int(Qt::Key_X) << ctrl << ID_FILE_EXIT;
    QTest::newRow("Ctrl+N: New") << int(Qt::Key_N) << ctrl << ID_FILE_NEW;
    QTest::newRow("Ctrl+O: Open") << int(Qt::Key_O) << ctrl << ID_FILE_OPEN;
    QTest::newRow("Ctrl+S: Save") << int(Qt::Key_S) << ctrl << ID_FILE_SAVE;
    QTest::newRow("Ctrl+Shift+S: Save As") << int(Qt::Key_S) << (ctrl | shift) << ID_FILE_SAVEAS;
    QTest::newRow("Ctrl+L: Save Logs") << int(Qt::Key_L) << ctrl << ID_FILE_SAVELOGS;
    QTest::newRow("Ctrl+Shift+L: Save Logs As") << int(Qt::Key_L) << (ctrl | shift) << ID_FILE_SAVELOGSAS;
    QTest::newRow("Ctrl+F1: About") << int(Qt::Key_F1) << ctrl << ID_HELP_ABOUT;
    // Qt sets this flag for keys on the number pad. Ctrl+N with it must still give ID_FILE_NEW, so
    // Translate has to leave it out of its exact match.
    QTest::newRow("keypad flag does not matter") << int(Qt::Key_N) << (ctrl | int(Qt::KeypadModifier)) << ID_FILE_NEW;
    // Modifiers must match exactly, as the accelerator table's entries say.
    QTest::newRow("X alone types") << int(Qt::Key_X) << 0 << 0;
    QTest::newRow("Ctrl+Shift+X is none") << int(Qt::Key_X) << (ctrl | shift) << 0;
    QTest::newRow("Ctrl+Alt+N is none") << int(Qt::Key_N) << (ctrl | int(Qt::AltModifier)) << 0;
    QTest::newRow("Shift+S is none") << int(Qt::Key_S) << shift << 0;
    QTest::newRow("F1 alone is none") << int(Qt::Key_F1) << 0 << 0;
    QTest::newRow("Ctrl+C is the edit's") << int(Qt::Key_C) << ctrl << 0;
}

void TstAccelerators::translate()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    const AcceleratorTable* table = AcceleratorTable::Load();
    // QVERIFY leaves the function on failure, so a null table is not dereferenced below.
    QVERIFY(table);
    QCOMPARE(table->Translate(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))), command);
}

QTEST_APPLESS_MAIN(TstAccelerators)
#include "tst_accelerators.moc"
