// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up benchmark: the least a Qt Widgets program does to show a dialog. With
// --clock (the idle benchmark's peer) its label shows the time, refreshed once a second.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Floor"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("A minimal Qt Widgets dialog"), &dialog);
    layout->addWidget(label);
    QTimer clock;
    if (argc > 1 && std::strcmp(argv[1], "--clock") == 0) {
        QObject::connect(&clock, &QTimer::timeout, label,
            [label] { label->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss AP"))); });
        clock.start(1000);
    }
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(button);
    dialog.show();
    return app.exec();
}
