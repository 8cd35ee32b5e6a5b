// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileAccess.h"

#include <QByteArray>
#include <functional>
#include <sys/types.h>

// The file layer on the POSIX calls.
class PosixFileAccess final : public IFileAccess {
public:
    // How the new file is given the old one's owner and group: fchown, or a stand-in in tests.
    using ChangeOwner = std::function<int(int fd, uid_t owner, gid_t group)>;
    // How it is given the old one's access ACL (empty: none), 0 or -1 with errno: the extended
    // attribute through the descriptor, or a stand-in in tests.
    using SetAcl = std::function<int(int fd, const QByteArray& acl)>;
    explicit PosixFileAccess(ChangeOwner changeOwner = {}, SetAcl setAcl = {});
    using IFileAccess::ReadAll;
    IoResult ReadAll(const QString& path, QByteArray& bytes, FileIdentity* read) override;
    IoResult Replace(const QString& path, const QByteArray& bytes, FileIdentity& file) override;

    // Whether a name is one a save gives its temporary file beside the target (".belvane-" and six
    // letters or digits), which a save cut short leaves behind.
    static bool IsTemporaryName(const char* name);

private:
    ChangeOwner changeOwner;
    SetAcl setAcl;
};
