// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a large alarm list takes while loaded, and how much of it New and Clear give back: the
// window (offscreen, on the tests' fake platform) opens a file of 100,000 alarms, then runs New,
// opens it again and presses Clear, the clock ticking after each. Resident set sizes from
// /proc/self/statm. Exits 1 when a figure misses its limit.
//
// The default list shares its time texts as a long list of daily and weekly alarms does; --distinct
// gives every alarm a time and a message of its own, the list that needs the most.
//
//   bench_memory [--distinct] [alarms]      (default 100000)
//   bench_memory --write FILE [--distinct] [alarms]    writes the list's file only (bench/memory_real.sh)
#include "UserLikeAlarms.h"
#include "model/AlarmTables.h"
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/OffscreenScreens.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace {
constexpr double kLimitBytesPerAlarm = 250.0;
constexpr double kLimitAfterRatio = 1.10;

long long ResidentBytes()
{
    long long pages = 0;
    long long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

double MiB(long long bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

bool Report(const char* what, double value, double limit, const char* unit)
{
    const bool ok = value <= limit;
    std::printf("%-40s %8.2f %s  (limit %.2f)%s\n", what, value, unit, limit, ok ? "" : "  OVER THE LIMIT");
    return ok;
}
}

int main(int argc, char** argv)
{
    UseOffscreenDesktop();
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool distinct = args.removeAll(QStringLiteral("--distinct")) > 0;
    QString writeOnly;
    if (const qsizetype at = args.indexOf(QStringLiteral("--write")); at >= 0 && at + 1 < args.size()) {
        writeOnly = args.takeAt(at + 1);
        args.removeAt(at);
    }
    const int count = args.isEmpty() ? 100000 : args.first().toInt();
    QTemporaryDir dir;
    const QString path = writeOnly.isEmpty() ? dir.filePath(QStringLiteral("Config.txt")) : writeOnly;
    {
        QFile file(path);
        const QByteArray bytes = WriteAlarmFile(UserLikeAlarms(count, distinct));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    if (!writeOnly.isEmpty())
        return 0;

    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.show();
    // As in the running program, the clock ticks (and indexes the alarms) after each command.
    const auto settle = [&] {
        QApplication::processEvents();
        fake.Advance(2000);
        QApplication::processEvents();
    };
    const auto open = [&] {
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
        settle();
        if (dlg.Events().Count() != count || !fake.messages.errors.isEmpty()) {
            std::printf("the window did not load the file\n");
            std::exit(2);
        }
    };
    settle();
    // The file's making is no part of the program: its memory goes back before the first figure.
    malloc_trim(0);
    const long long before = ResidentBytes();

    open();
    const long long loaded = ResidentBytes();

    dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
    settle();
    const long long afterNew = ResidentBytes();

    open();
    qobject_cast<QPushButton*>(dlg.Control(IDC_CLEAR))->click();
    settle();
    const long long afterClear = ResidentBytes();

    std::printf("%d alarms (%s); resident before the load %.1f MiB, loaded %.1f MiB, after New %.1f MiB, after Clear "
                "%.1f MiB\n",
        count, distinct ? "distinct times and messages" : "shared times", MiB(before), MiB(loaded), MiB(afterNew),
        MiB(afterClear));
    bool ok = true;
    const double perAlarm = static_cast<double>(loaded - before) / count;
    ok &= Report("resident memory per loaded alarm", perAlarm, kLimitBytesPerAlarm, "bytes");
    ok &= Report("resident after New / before the load", static_cast<double>(afterNew) / static_cast<double>(before),
        kLimitAfterRatio, "x");
    ok &= Report("resident after Clear / before the load",
        static_cast<double>(afterClear) / static_cast<double>(before), kLimitAfterRatio, "x");
    return ok ? 0 : 1;
}
