// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Resource, command and control numbers of the program.

// Menus and icons.
constexpr int IDR_TRAYMENU = 144;
constexpr int IDI_APPICON = 153;
constexpr int IDR_LISTMENU = 154;

// System menu item added by the window.
constexpr int IDM_ABOUTBOX = 16;

// System commands the window handles itself.
constexpr int SC_MINIMIZE = 0xF020;

// Commands.
constexpr int ID_FILE_NEW = 132;
constexpr int ID_FILE_OPEN = 133;
constexpr int ID_FILE_SAVEAS = 134;
constexpr int ID_FILE_EXIT = 135;
constexpr int ID_FILE_SAVE = 136;
constexpr int ID_HELP_ABOUT = 138;
constexpr int ID_FILE_SAVELOGS = 142;
constexpr int ID_FILE_SAVELOGSAS = 143;
constexpr int ID_TRAY_RESTORE = 145;
constexpr int ID_TRAY_VIEWLOGS = 148;
constexpr int ID_LIST_REMOVEEVENT = 155;
constexpr int ID_LIST_CLEARALLEVENTS = 156;

// Standard dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Controls of the main window.
constexpr int IDC_CLOCK_DATE = 1001;
constexpr int IDC_CLOCK_TIME = 1002;
constexpr int IDC_SOUND_FILE = 1006;
constexpr int IDC_BROWSE_SOUND = 1007;
constexpr int IDC_MESSAGE = 1008;
constexpr int IDC_TIME = 1009;
constexpr int IDC_ADD = 1010;
constexpr int IDC_DATE = 1014;
constexpr int IDC_REMOVE = 1017;
constexpr int IDC_SNOOZE = 1018;
constexpr int IDC_STOP_ALARM = 1019;
constexpr int IDC_ONCE = 1020;
constexpr int IDC_DAILY = 1021;
constexpr int IDC_PROMPT_TEXT = 1022;
constexpr int IDC_SNOOZE_TIME = 1023;
constexpr int IDC_WEEKDAY = 1024;
constexpr int IDC_WEEKLY = 1025;
constexpr int IDC_UPDATE = 1026;
constexpr int IDC_CLEAR = 1027;
constexpr int IDC_AUTO_KILL = 1028;
constexpr int IDC_AUTO_ALERT = 1029;
constexpr int IDC_LOGS = 1030;
constexpr int IDC_KILL_TIME = 1031;
constexpr int IDC_PREVIEW_PLAY = 1032;
constexpr int IDC_PREVIEW_STOP = 1034;
constexpr int IDC_PREVIEW_PAUSE = 1035;
constexpr int IDC_ALARM_LIST = 1037;

// Timers of the main window.
constexpr int kClockTimer = 1;
constexpr int kSnoozeTimer = 2;
constexpr int kAutoKillTimer = 3;
