// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString initialName;
    // Name filters in display order, e.g. "Text files (*.txt)"; the first is selected at start.
    QStringList filters;
    // The dialog's title ("Open", "Save As", "Save Logs As").
    QString caption;
    // The window that opens the dialog, which the dialog stays over (its transient parent).
    QWidget* parent = nullptr;
};

// The file-open and file-save dialogs. A save dialog asks before replacing an existing file;
// neither adds a default extension. The result is the full path, or nothing on cancel.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual std::optional<QString> Run(const FileDialogRequest& request) = 0;
};
