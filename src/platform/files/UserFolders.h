// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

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

// Opens one of Belvane's own folders, `name` below the folder `parent` refers to (`parentPath`, as
// the failure names it), never through a link; with `create` it is made first, 0700 whatever the
// umask, when it is missing. It must be ours and writable by nobody else (-1, EACCES otherwise: it is
// then neither read nor written); one that others may read is closed to them, as its files hold the
// user's alarms. -1 with `failure` set when it cannot be used.
int OpenOwnFolder(int parent, const QByteArray& parentPath, const char* name, bool create, IoResult& failure);

// The base folder of Belvane's state: $XDG_STATE_HOME when it is absolute, else .local/state below
// Home(). Empty without a home.
QByteArray StateHome();
// StateHome()/belvane, as bytes; empty without a home.
QByteArray StateFolder();
// Opens Belvane's state folder: its parents as TrustedPath::OpenFolder opens them, the folder itself as
// OpenOwnFolder does. With `create` whatever is missing is made. -1 with `failure` set otherwise
// (ENOENT without a home); EACCES for a folder that fails the check, which is then never read or
// written.
int OpenStateFolder(bool create, IoResult& failure);

}
