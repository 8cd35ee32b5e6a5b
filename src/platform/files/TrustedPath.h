// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QByteArray>
#include <sys/stat.h>
#include <sys/types.h>

// Names reached one component at a time from the root, so that no symbolic link another user planted
// is followed: a link is followed only when it is the user's or root's, or when the folder it stands
// in may be written by nobody but the user or root (the rule the kernel keeps for sticky folders,
// for every folder others may write). A refused link is reported as kErrorForeignLink with its path.
// Each link's target is walked by the same rule, at most 40 links in all (ELOOP beyond).
namespace TrustedPath {

// The rule: whether `link`, found in `folder`, may be followed by `user`.
bool MayFollow(const struct stat& folder, const struct stat& link, uid_t user);

// Makes `name` in `parent` a folder of mode 0700 exactly, whatever the umask; an O_PATH descriptor
// of it, or -1 with `failure` set, naming `name` (EEXIST when the name is taken).
int MakeFolder(int parent, const QByteArray& name, IoResult& failure);

// Opens the folder an absolute `path` names, one component at a time from the root, so that no link
// another user planted is followed (the rule above; a link's target is walked by the same rule).
// With `create`, each missing folder on the way is made 0700 whatever the umask. The descriptor is
// open for reading when the folder may be read, else O_PATH (enough to be the parent of the *at
// calls); -1 with `failure` set when a component is missing, is not a folder, or is a link that is
// refused (EACCES, as the kernel refuses what may not be reached).
int OpenFolder(const QByteArray& path, bool create, IoResult& failure);

// Where an absolute file name leads: the folder holding the file (open, O_PATH) and its name there.
// A link at the name is followed by the rule; one that leads nowhere is itself the place, so a save
// replaces it by the file. `exists` and `info` describe what is there now (never a link).
class Place {
public:
    Place() = default;
    ~Place();
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;

    int folder = -1;
    QByteArray name;
    bool exists = false;
    struct stat info { };
};
// 0, or the failure: a folder missing on the way is ENOTDIR, a name that is a folder kErrorIsFolder.
IoResult Locate(const QByteArray& path, Place& place);

}
