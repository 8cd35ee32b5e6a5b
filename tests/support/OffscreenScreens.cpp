// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/OffscreenScreens.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Describes the screens as JSON in a temporary file and names that file in QT_QPA_PLATFORM, from
// which Qt picks its platform plugin at start-up. UseOffscreenDesktop is a front for it that
// supplies one screen and yields to a platform already set.
void UseOffscreenScreens(std::span<const OffscreenScreen> screens)
{
    QString list;
    int x = 0;
    for (const OffscreenScreen& screen : screens) {
        list += QStringLiteral(R"(%1{ "name": "%2", "x": %3, "y": 0, "width": %4, "height": %5, "logicalDpi": %6 })")
                    .arg(list.isEmpty() ? QString() : QStringLiteral(", "), QString::fromLatin1(screen.name))
                    .arg(x)
                    .arg(screen.width)
                    .arg(screen.height)
                    .arg(screen.dpi);
        // Each screen starts where the previous one ends: widths of 1920 and 1280 give x values of
        // 0 and 1920.
        x += screen.width;
    }
    // Read when the application object starts; removed when the process ends.
    static std::unique_ptr<QTemporaryFile> config;
    // A further call deletes the earlier file and starts a new one.
    config = std::make_unique<QTemporaryFile>();
    const QByteArray json = QStringLiteral(R"({ "screens": [ %1 ] })").arg(list).toUtf8();
    // The plugin opens the file by its name, so buffered bytes have to be flushed first.
    if (!config->open() || config->write(json) != json.size() || !config->flush()) {
        std::fprintf(stderr, "cannot write the offscreen screens to %s\n", qPrintable(config->fileName()));
        std::abort();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config->fileName().toUtf8());
}

void UseOffscreenDesktop()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    static constexpr std::array<OffscreenScreen, 1> kDesktop { { { "desktop", 1920, 1080 } } };
    UseOffscreenScreens(kDesktop);
}
