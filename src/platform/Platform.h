// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DesktopNotifications.h"
#include "platform/FileAccess.h"
#include "platform/FileDialogs.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/RecoveryFiles.h"
#include "platform/Timers.h"
#include "platform/TrayIcon.h"
#include "platform/WatchRecord.h"

// Everything the main window needs from the outside world, handed to its constructor.
struct Platform {
    // These are references, so the struct owns nothing and every service must outlive it.
    // ModalTracking and QtPlatform fill them by position: adding or moving one means changing both
    // lists.
    IClock& clock;
    ITimers& timers;
    // ModalTracking puts its counting wrapper here, as it does for fileDialogs and messages.
    IModalRunner& modal;
    IFileDialogs& fileDialogs;
    IFileAccess& files;
    IMessageBoxes& messages;
    IMediaPlayerFactory& players;
    ITrayIcon& tray;
    IApplication& app;
    IDesktopNotifications& notifications;
    IWatchRecord& watchRecord;
    IRecoveryFiles& recoveryFiles;
};
