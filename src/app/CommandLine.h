// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the command line asks for. Options are left to Qt, which reads its own (and the value after
// those that take one); "--" ends the options. At most one file may be named.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The file named ("belvane FILE", what a desktop entry's %f gives), made absolute against the
    // working folder, its bytes kept as ByteText gives them; empty when none is named.
    QString file;
    // For Error: one line saying what is wrong, without the program's name.
    QString error;
};

// arguments: argv as bytes, the program's name first. workingFolder: empty when the working folder
// cannot be named (it was deleted), so that a relative name is refused rather than read against "/".
CommandLine ParseCommandLine(const QList<QByteArray>& arguments, const QByteArray& workingFolder);

// "Usage: belvane [FILE]" and the text of --help, each ending in a line break.
QString UsageText();
QString HelpText();
QString VersionText();
