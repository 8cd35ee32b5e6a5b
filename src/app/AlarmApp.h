#pragma once

// The application object: the single-instance rule, then the main window's modal run.
class CAlarmApp {
public:
    // Returns false always: the program's whole life is the modal run inside.
    bool InitInstance();
    int ExitCode() const { return exitCode; }

private:
    int exitCode = 0;
};
