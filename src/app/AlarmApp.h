// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: the single-instance rule, then the main window's modal run.
class CAlarmApp {
public:
    CAlarmApp(int& argc, char** argv);

    // Returns false always: the program's whole life is the modal run inside, and a second copy
    // ends here before it touches the display.
    bool InitInstance();
    // The process's exit status once InitInstance returned: 0; 1 when unsaved alarms could be kept
    // nowhere or a hand-off failed; 2 for a command line that cannot be run.
    int ExitStatus() const { return exitStatus; }

private:
    int& argc;
    char** argv;
    int exitStatus = 0;
};
