// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileAccess.h"

#include <functional>
#include <sys/types.h>

// The file layer on the POSIX calls.
class PosixFileAccess final : public IFileAccess {
public:
    // How the new file is given the old one's owner and group: fchown, or a stand-in in tests.
    using ChangeOwner = std::function<int(int fd, uid_t owner, gid_t group)>;
    explicit PosixFileAccess(ChangeOwner changeOwner = {});
    int ReadAll(const QString& path, QByteArray& bytes) override;
    int ReplaceWith(const QString& path, const QByteArray& bytes) override;

private:
    ChangeOwner changeOwner;
};
