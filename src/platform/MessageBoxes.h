// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Modal error box with a stop icon and an OK button.
    virtual void ShowError(const QString& text) = 0;
    // Error box that does not block the caller: the program goes on while it is open.
    virtual void ShowErrorNonBlocking(const QString& text) = 0;

    // The answers of the question before unsaved work is thrown away.
    enum class SaveChangesAnswer { Save, Discard, Cancel };
    // Modal question with Save, Discard and Cancel; Esc and the close box answer Cancel. Boxes that
    // cannot ask (the sound players' reporters) keep everything.
    virtual SaveChangesAnswer AskSaveChanges(const QString&) { return SaveChangesAnswer::Cancel; }
    // Information box that does not block the caller, under a title of its own; what CloseNotice
    // takes (0: none to close).
    using NoticeId = quint64;
    virtual NoticeId ShowNoticeNonBlocking(const QString&, const QString&) { return 0; }
    // Closes a notice that no longer fits what the window shows, if it is still open.
    virtual void CloseNotice(NoticeId) { }
};
