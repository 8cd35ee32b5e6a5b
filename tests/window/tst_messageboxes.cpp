// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

// The production message boxes: an error raised while a modal dialog (the prompt) is open must
// show above it and take its answer there, and must not go when that dialog closes first.
class TstMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void errorAbove_data();
    void errorAbove();
};

namespace {
QMessageBox* OnlyMessageBox()
{
    QMessageBox* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            if (found)
                return nullptr;
            found = box;
        }
    }
    return found;
}
}

void TstMessageBoxes::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        delete widget;
}

void TstMessageBoxes::errorAbove_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("a modal prompt open") << true;
    QTest::newRow("only a window open") << false;
}

void TstMessageBoxes::errorAbove()
{
    QFETCH(bool, modal);
    auto* below = new QDialog;
    below->setWindowTitle(QStringLiteral("Auto Alert Message"));
    if (modal)
        below->setWindowModality(Qt::ApplicationModal);
    below->show();
    below->activateWindow();
    QCoreApplication::processEvents();
    QtMessageBoxes messages;
    messages.ShowErrorNonBlocking(QStringLiteral("No sound output is available, so Belvane's sounds cannot be heard."));
    QMessageBox* box = OnlyMessageBox();
    QVERIFY(box);
    QVERIFY(box->windowHandle());
    QCOMPARE(box->windowHandle()->transientParent(), below->windowHandle());
    QVERIFY(!box->isModal());
    // The prompt closing first leaves the message up.
    delete below;
    QCoreApplication::processEvents();
    QCOMPARE(OnlyMessageBox(), box);
    QVERIFY(box->windowHandle()->transientParent() == nullptr);
}

QTEST_MAIN(TstMessageBoxes)
#include "tst_messageboxes.moc"
