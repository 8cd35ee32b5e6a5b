// SPDX-License-Identifier: GPL-3.0-or-later
// What Add, Remove and a full rebuild of the alarm list cost with many alarms: the window's own
// commands on the tests' fake platform, timed on the real clock, each once for the handler alone and
// once with the repaint that follows it. Exits 1 when a median misses the budget.
//
//   bench_list [alarms]      (default 100000; the budget is 10 ms an operation)

#include "support/FakePlatform.h"
#include "support/OffscreenScreens.h"
#include "support/TestAccess.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
using Access = CAlarmDlgTestAccess;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 10.0;
constexpr int kRuns = 25;

// A date mm/dd/yyyy of its own for every number.
QByteArray DateFor(int i)
{
    return QStringLiteral("%1/%2/%3")
        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(i / 12 % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(2000 + i / 336, 4, 10, QLatin1Char('0'))
        .toLatin1();
}

AlarmEventArray ManyAlarms(int count)
{
    AlarmEventArray events;
    events.Reserve(count);
    for (int i = 0; i < count; ++i) {
        AlarmEvent event;
        event.dateText = DateFor(i);
        event.timeText = "08:00:00 AM";
        event.message = "Alarm " + QByteArray::number(i);
        event.soundFile = "alarm.wav";
        event.repeatCode = kRepeatOnce;
        event.killMinutes = 5;
        events.Append(event);
    }
    return events;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

// Runs `prepare` untimed, then times `operation`, and with `repaint` the paint that follows it.
Figures Measure(const std::function<void(int run)>& prepare, const std::function<void()>& operation, bool repaint)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        prepare(run);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        operation();
        if (repaint)
            QCoreApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}
}

int main(int argc, char** argv)
{
    UseOffscreenDesktop();
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.show();
    QCoreApplication::processEvents();
    Access::setEvents(dlg, ManyAlarms(count));
    QCoreApplication::processEvents();

    auto* dateEdit = qobject_cast<QLineEdit*>(dlg.Control(IDC_DATE));
    auto* timeEdit = qobject_cast<QLineEdit*>(dlg.Control(IDC_TIME));
    auto* addButton = qobject_cast<QPushButton*>(dlg.Control(IDC_ADD));
    auto* removeButton = qobject_cast<QPushButton*>(dlg.Control(IDC_REMOVE));
    timeEdit->setText(QStringLiteral("09:00:00 PM"));

    int failures = 0;
    std::printf("%d alarms, %d runs each, budget %.0f ms (median)\n", count, kRuns, kBudgetMs);
    std::printf("%-34s %10s %10s\n", "operation", "median ms", "worst ms");
    const auto report = [&failures](const char* name, const Figures& figures) {
        const bool over = figures.median > kBudgetMs;
        failures += over ? 1 : 0;
        std::printf("%-34s %10.3f %10.3f%s\n", name, figures.median, figures.worst, over ? "  OVER BUDGET" : "");
    };

    for (const bool repaint : { false, true }) {
        // Add: a free date each time, so that the button is enabled.
        int added = 0;
        const Figures add = Measure([&](int) { dateEdit->setText(QString::fromLatin1(DateFor(count + added++))); },
            [&] { addButton->click(); }, repaint);
        report(repaint ? "Add, with repaint" : "Add", add);

        // Remove the alarm in the middle of the list.
        const Figures remove = Measure([&](int) { Access::onListClick(dlg, Access::events(dlg).Count() / 2); },
            [&] { removeButton->click(); }, repaint);
        report(repaint ? "Remove, with repaint" : "Remove", remove);

        // A full rebuild of the rows, and the form state that every caller runs after it.
        const Figures refresh = Measure([](int) {},
            [&] {
                Access::refreshList(dlg);
                Access::updateFormState(dlg);
            },
            repaint);
        report(repaint ? "RefreshList + UpdateFormState, with repaint" : "RefreshList + UpdateFormState", refresh);
    }
    return failures == 0 ? 0 : 1;
}
