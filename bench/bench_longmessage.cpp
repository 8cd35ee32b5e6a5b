// SPDX-License-Identifier: GPL-3.0-or-later
// Open of an alarm file whose one alarm has a 5 MB message, a repaint of the window showing it and a
// click that loads it into the form,
// against the same file with a short message in the same run: the shown window on the tests' fake
// platform (real file access), timed on the real clock. Exits 1 when a median passes 100 ms.
//
//   bench_longmessage [megabytes]      (default 5)

#include "support/FakePlatform.h"
#include "support/OffscreenScreens.h"
#include "support/TestAccess.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
constexpr double kLimitMs = 100.0;
constexpr int kRuns = 15;

QByteArray AlarmFileWith(const QByteArray& message)
{
    return "1\r\nDaily\r\n07:30:00 AM\r\n" + message + "\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n";
}

struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

Figures Measure(const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The middle half of the runs as the range.
    return { ms[ms.size() / 2], ms[ms.size() / 4], ms[ms.size() * 3 / 4] };
}
}

int main(int argc, char** argv)
{
    UseOffscreenDesktop();
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    const QString longFile = dir.filePath("long.txt");
    const QString shortFile = dir.filePath("short.txt");
    QByteArray message(qsizetype { megabytes } << 20, 'x');
    for (qsizetype i = 80; i < message.size(); i += 81)
        message[i] = ' ';
    for (const auto& [path, bytes] :
        { std::pair { longFile, AlarmFileWith(message) }, std::pair { shortFile, AlarmFileWith("Wake up") } }) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }

    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.resize(800, 600);
    dlg.show();
    QCoreApplication::processEvents();
    auto* list = qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST));

    const auto open = [&](const QString& path) {
        return Measure([&] {
            fake.fileDialogs.Queue(path);
            dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
            dlg.repaint();
        });
    };
    const auto repaint = [&](const QString& path) {
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
        dlg.repaint();
        return Measure([&] {
            list->viewport()->update();
            dlg.repaint();
        });
    };

    // A click on the row loads the message into the form, whose box then repaints with the window.
    const auto load = [&](const QString& path) {
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
        return Measure([&] {
            CAlarmDlgTestAccess::onListClick(dlg, 0);
            dlg.repaint();
        });
    };

    std::printf("one alarm with a %d MB message against one with a short one, %d runs each (median, middle half)\n",
        megabytes, kRuns);
    bool ok = true;
    for (const auto& [what, run] : { std::pair { "Open, with the list repainted", std::function { open } },
             std::pair { "repaint of the window", std::function { repaint } },
             std::pair { "click loading it into the form", std::function { load } } }) {
        const Figures peer = run(shortFile);
        const Figures figures = run(longFile);
        const bool within = figures.median < kLimitMs;
        ok = ok && within;
        std::printf("%-32s %7.2f ms (%.2f-%.2f)   short message %6.2f ms (%.2f-%.2f)   ratio %.2f%s\n", what,
            figures.median, figures.low, figures.high, peer.median, peer.low, peer.high,
            peer.median > 0 ? figures.median / peer.median : 0.0, within ? "" : "  OVER THE LIMIT");
    }
    if (!fake.messages.errors.isEmpty())
        std::printf("error: %s\n", qPrintable(fake.messages.errors.front()));
    return ok ? 0 : 1;
}
