// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModalTracking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// Wraps the modal runner, file dialogs and message boxes so that a blocking call raises a shared
// depth while it runs and then forwards to the inner object. Scope does the counting, so nested
// calls add up and the callback waits for depth to return to zero. Popups that Qt opens itself
// leave depth alone; an application-wide event filter reports them as they hide. The tracked
// platform refers to these wrappers and to the inner services, so both must outlive its users.
ModalTracking::ModalTracking(Platform& inner, std::function<void()> lastClosed)
    : onLastClosed(std::move(lastClosed))
    , modal(*this, inner.modal)
    , fileDialogs(*this, inner.fileDialogs)
    , messages(*this, inner.messages)
    , tracked { inner.clock, inner.timers, modal, fileDialogs, inner.files, messages, inner.players, inner.tray,
        inner.app, inner.notifications, inner.watchRecord, inner.recoveryFiles }
{
}

bool ModalTracking::AnyOpen() const
{
    return depth > 0 || QApplication::activePopupWidget() != nullptr;
}

ModalTracking::PopupWatch::PopupWatch(ModalTracking& tracking)
    : owner(tracking)
{
    // Without an application object at construction no filter is installed, and popups outside a
    // modal run would hide unreported.
    if (qApp)
        qApp->installEventFilter(this);
}

bool ModalTracking::PopupWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A drop-down list closing inside an open dialog finds depth at 1 and is skipped; the dialog's
    // Scope reports later.
    if (event->type() == QEvent::Hide && owner.depth == 0 && owner.onLastClosed) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->windowType() == Qt::Popup)
            owner.onLastClosed();
    }
    return QObject::eventFilter(watched, event);
}

ModalTracking::Scope::Scope(ModalTracking& tracking)
    : owner(tracking)
{
    ++owner.depth;
}

ModalTracking::Scope::~Scope()
{
    // A box over a dialog takes depth from 2 to 1 silently; only the dialog's end, 1 to 0, calls
    // back. This runs in a destructor, so the callback must not throw.
    if (--owner.depth == 0 && owner.onLastClosed)
        owner.onLastClosed();
}

ModalTracking::Modal::Modal(ModalTracking& tracking, IModalRunner& runner)
    : owner(tracking)
    , inner(runner)
{
}

int ModalTracking::Modal::RunModal(QDialog& dialog)
{
    // Ends after the result is computed but before the caller receives it, so the callback runs
    // ahead of the caller's handling.
    const Scope open(owner);
    return inner.RunModal(dialog);
}

QAction* ModalTracking::Modal::RunPopupMenu(QMenu& menu, const QPoint& screenPos)
{
    const Scope open(owner);
    return inner.RunPopupMenu(menu, screenPos);
}

ModalTracking::FileDialogs::FileDialogs(ModalTracking& tracking, IFileDialogs& dialogs)
    : owner(tracking)
    , inner(dialogs)
{
}

std::optional<QString> ModalTracking::FileDialogs::Run(const FileDialogRequest& request)
{
    const Scope open(owner);
    return inner.Run(request);
}

ModalTracking::MessageBoxes::MessageBoxes(ModalTracking& tracking, IMessageBoxes& boxes)
    : owner(tracking)
    , inner(boxes)
{
}

void ModalTracking::MessageBoxes::ShowError(const QString& text)
{
    const Scope open(owner);
    inner.ShowError(text);
}

void ModalTracking::MessageBoxes::ShowErrorNonBlocking(const QString& text)
{
    // No Scope here: the call returns with the box still open, so counting it would end at once
    // and could trigger the callback.
    inner.ShowErrorNonBlocking(text);
}

IMessageBoxes::SaveChangesAnswer ModalTracking::MessageBoxes::AskSaveChanges(const QString& text)
{
    const Scope open(owner);
    return inner.AskSaveChanges(text);
}

IMessageBoxes::NoticeId ModalTracking::MessageBoxes::ShowNoticeNonBlocking(const QString& title, const QString& text)
{
    return inner.ShowNoticeNonBlocking(title, text);
}

void ModalTracking::MessageBoxes::CloseNotice(NoticeId id)
{
    inner.CloseNotice(id);
}
