#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and safe replacement of files. Each returns 0, or the errno of the failure;
// a missing folder on the way to the file is reported as ENOTDIR, a missing file as ENOENT.
class IFileAccess {
public:
    virtual ~IFileAccess() = default;
    virtual int ReadAll(const QString& path, QByteArray& bytes) = 0;
    // Writes the bytes to a new file beside the target, flushes it to disk and renames it over the
    // target only then, so a failure or a crash leaves either the old file or the new one, whole.
    virtual int ReplaceWith(const QString& path, const QByteArray& bytes) = 0;
};

class PosixFileAccess final : public IFileAccess {
public:
    int ReadAll(const QString& path, QByteArray& bytes) override;
    int ReplaceWith(const QString& path, const QByteArray& bytes) override;
};
