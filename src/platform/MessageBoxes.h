#pragma once

#include <QString>

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Modal error box with a stop icon and an OK button.
    virtual void ShowError(const QString& text) = 0;
    // Error box that does not block the caller: the program goes on while it is open.
    virtual void ShowErrorNonBlocking(const QString& text) = 0;
};
