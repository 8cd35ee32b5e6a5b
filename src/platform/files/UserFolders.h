// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <sys/stat.h>

// The user's own folders as the program trusts them: below the home folder of the user it runs as,
// never one another user could change.
namespace UserFolders {

// A folder owned by the user the program runs as.
bool IsOurs(const struct stat& info);
// Ours, and nobody else may add, rename or remove entries in it.
bool IsPrivate(const struct stat& info);

// HOME when it is an absolute folder of ours, else the home folder the user database gives: a copy
// started with another user's HOME (su without a login), or with HOME unset or relative, still finds
// its own. Empty when neither is a folder of ours.
QByteArray Home();

// Opens (making it first, mode 0700, if need be) the folder `name` below the folder `parent` refers
// to. A symbolic link is followed only where `followLink` says so; either way the folder it ends at
// must be private. -1 (errno set) when it is not.
int OpenPrivateFolder(int parent, const char* name, bool followLink);

}
