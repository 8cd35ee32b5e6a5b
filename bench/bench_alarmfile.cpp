// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Save of a large alarm file: the reader and writer alone, then the window's commands
// (dialog answered by the fake, real file access with fsync, list rebuilt), and the memory the
// loaded list takes against the size of the file. Exits 1 when a figure misses its limit.
#include "UserLikeAlarms.h"
#include "model/AlarmTables.h"
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/OffscreenScreens.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {
constexpr int kAlarms = 100000;
constexpr double kLimitMs = 200.0;
constexpr int kRuns = 7;

// The median of several runs, in milliseconds.
double MedianMs(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Heap bytes in use, mapped blocks included.
long long HeapBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

bool Report(const char* what, double ms, double limitMs)
{
    const bool ok = ms < limitMs;
    std::printf("%-44s %8.1f ms  (limit %.0f ms)%s\n", what, ms, limitMs, ok ? "" : "  OVER THE LIMIT");
    return ok;
}
}

int main(int argc, char** argv)
{
    UseOffscreenDesktop();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.txt"));
    bool ok = true;

    const AlarmEventArray source = UserLikeAlarms(kAlarms);
    QByteArray bytes;
    const double writeMs = MedianMs([&] { bytes = WriteAlarmFile(source); });
    // What the unsaved check costs once after each change of the list, and Open and Save once more.
    std::uint64_t digest = 0;
    const double digestMs = MedianMs([&] { digest = AlarmFileDigest(source); });
    std::vector<AlarmEvent> read;
    const double readMs = MedianMs([&] { read = ReadAlarmFile(bytes); });
    std::printf("alarm file of %d alarms: %lld bytes\n", kAlarms, static_cast<long long>(bytes.size()));
    ok &= Report("WriteAlarmFile", writeMs, kLimitMs);
    ok &= Report("ReadAlarmFile", readMs, kLimitMs);
    ok &= Report(digest != 0 ? "AlarmFileDigest" : "AlarmFileDigest (zero)", digestMs, kLimitMs);
    read.clear();
    read.shrink_to_fit();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }

    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const auto open = [&] {
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    };
    const long long before = HeapBytes();
    open();
    const long long after = HeapBytes();
    const double openMs = MedianMs(open);
    const double saveMs = MedianMs([&] { dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu); });
    ok &= Report("Open (dialog, read, list rebuilt)", openMs, kLimitMs);
    ok &= Report("Save (write beside, fsync, rename)", saveMs, kLimitMs);
    if (dlg.Events().Count() != kAlarms || !fake.messages.errors.isEmpty()) {
        std::printf("the window did not load the file\n");
        return 2;
    }
    const double perAlarm = static_cast<double>(after - before) / kAlarms;
    std::printf("%-44s %8.0f bytes per alarm, %.1f times the file\n", "memory of the loaded list", perAlarm,
        static_cast<double>(after - before) / static_cast<double>(bytes.size()));

    QByteArray damaged = "2147483647\r\n" + bytes.sliced(bytes.indexOf('\n') + 1);
    const double damagedMs = MedianMs([&] { read = ReadAlarmFile(damaged); });
    std::printf("damaged count: %zu alarms loaded\n", read.size());
    ok &= Report("ReadAlarmFile, count 2147483647", damagedMs, kLimitMs);
    return ok ? 0 : 1;
}
