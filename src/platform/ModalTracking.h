// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <functional>

// The main window's platform with its modal windows counted: the question, the file dialogs, the
// blocking boxes, the prompt, the log viewer, About and the popup menus all open through it. Work
// from outside (a file handed over by a later copy) waits while any is open, so that nothing changes
// under a dialog that acts on what it showed. Popups that Qt opens by itself, without a modal run (the
// menu bar's menus, an edit box's context menu, a drop-down list), count as open as long as they show.
// Everything else passes through unchanged.
class ModalTracking {
public:
    // onLastClosed runs each time the last open modal window or popup closes, inside the call that
    // ran it or, for a popup, while it hides.
    ModalTracking(Platform& inner, std::function<void()> onLastClosed);
    ModalTracking(const ModalTracking&) = delete;
    ModalTracking& operator=(const ModalTracking&) = delete;

    Platform& Get() { return tracked; }
    bool AnyOpen() const;

private:
    // Hears every popup of the application hide.
    class PopupWatch final : public QObject {
    public:
        explicit PopupWatch(ModalTracking& owner);

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        ModalTracking& owner;
    };

    // Counts one modal window for as long as it lives.
    class Scope {
    public:
        explicit Scope(ModalTracking& owner);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModalTracking& owner;
    };

    class Modal final : public IModalRunner {
    public:
        Modal(ModalTracking& owner, IModalRunner& inner);
        int RunModal(QDialog& dialog) override;
        QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPos) override;

    private:
        ModalTracking& owner;
        IModalRunner& inner;
    };
    class FileDialogs final : public IFileDialogs {
    public:
        FileDialogs(ModalTracking& owner, IFileDialogs& inner);
        std::optional<QString> Run(const FileDialogRequest& request) override;

    private:
        ModalTracking& owner;
        IFileDialogs& inner;
    };
    class MessageBoxes final : public IMessageBoxes {
    public:
        MessageBoxes(ModalTracking& owner, IMessageBoxes& inner);
        void ShowError(const QString& text) override;
        void ShowErrorNonBlocking(const QString& text) override;
        SaveChangesAnswer AskSaveChanges(const QString& text) override;
        NoticeId ShowNoticeNonBlocking(const QString& title, const QString& text) override;
        void CloseNotice(NoticeId id) override;

    private:
        ModalTracking& owner;
        IMessageBoxes& inner;
    };

    int depth = 0;
    std::function<void()> onLastClosed;
    PopupWatch popupWatch { *this };
    Modal modal;
    FileDialogs fileDialogs;
    MessageBoxes messages;
    Platform tracked;
};
