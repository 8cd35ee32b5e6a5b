// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: the single-instance rule, then the main window's modal run.
class CAlarmApp {
public:
    CAlarmApp(int& argc, char** argv);

    // Returns false always: the program's whole life is the modal run inside, and a second copy
    // ends here before it touches the display.
    bool InitInstance();
    // The process's exit status once InitInstance returned: 0, or why the command line failed.
    int ExitCode() const { return exitCode; }

private:
    int& argc;
    char** argv;
    int exitCode = 0;
};
