#pragma once

#include <QString>

// The text of the file-error box for the errno of a failed file operation; %1 is the full path.
QString FileErrorMessage(int error, const QString& path);
