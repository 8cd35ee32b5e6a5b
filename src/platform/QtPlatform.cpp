// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"

#include "platform/desktop/AttentionMark.h"
#include "platform/sound/AudioPlayerFactory.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

int QtModalRunner::RunModal(QDialog& dialog)
{
    return dialog.exec();
}

QAction* QtModalRunner::RunPopupMenu(QMenu& menu, const QPoint& screenPos)
{
    return menu.exec(screenPos);
}

std::optional<QString> QtFileDialogs::Run(const FileDialogRequest& request)
{
    // The desktop's own dialog where its platform theme or portal offers one, Qt's otherwise; exec()
    // runs an event loop either way, so the clock goes on ticking under it. Either kind is transient
    // for its parent, except a window hidden in the tray or minimised, with which the desktop would
    // hide the dialog too.
    QWidget* parent = request.parent;
    if (parent && (!parent->isVisible() || parent->isMinimized()))
        parent = nullptr;
    QFileDialog dialog(parent, request.caption);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(
        request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilters(request.filters);
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.front());
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

void QtMessageBoxes::ShowError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Belvane"), text, QMessageBox::Ok);
    box.exec();
}

void QtMessageBoxes::ShowErrorNonBlocking(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Belvane"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // Transient for the open modal dialog (the prompt) or the active window: the window manager keeps
    // it above that one, and a modal dialog does not block its own transients. Not a child, so it
    // outlives a prompt that closes first.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    if (over && over->windowHandle()) {
        box->winId();
        box->windowHandle()->setTransientParent(over->windowHandle());
    }
    box->show();
}

IMessageBoxes::SaveChangesAnswer QtMessageBoxes::AskSaveChanges(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Belvane"), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The captions are the program's own, not the style's ("Close without Saving" and the like).
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::Discard;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

IMessageBoxes::NoticeId QtMessageBoxes::ShowNoticeNonBlocking(const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // What a notice names (the alarms missed, a path) can be selected and copied, by mouse or keys.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->show();
    // The boxes the user closed are gone from the map too.
    std::erase_if(notices, [](const auto& notice) { return notice.second.isNull(); });
    notices.emplace(++lastNotice, box);
    return lastNotice;
}

void QtMessageBoxes::CloseNotice(NoticeId id)
{
    const auto found = notices.find(id);
    if (found == notices.end())
        return;
    if (found->second)
        found->second->close();
    notices.erase(found);
}

void QtApplication::PostQuit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

QPoint QtApplication::CursorPos() const
{
    return QCursor::pos();
}

void QtApplication::SetAttention(QWidget& window, bool wanted)
{
    SetAttentionMark(window, wanted);
}

QtPlatform::QtPlatform()
    : players(std::make_unique<AudioPlayerFactory>(messages))
    , platform { clock, timers, modal, fileDialogs, files, messages, *players, tray, app, notifications, watchRecord,
        recoveryFiles }
{
}

QtPlatform::~QtPlatform() = default;
