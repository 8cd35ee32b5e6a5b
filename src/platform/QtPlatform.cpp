#include "platform/QtPlatform.h"

#include "platform/AudioPlayer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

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
    // runs an event loop either way, so the clock goes on ticking under it.
    QFileDialog dialog;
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
    box->show();
}

void QtApplication::PostQuit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

QPoint QtApplication::CursorPos() const
{
    return QCursor::pos();
}

QtPlatform::QtPlatform()
    : players(std::make_unique<AudioPlayerFactory>(messages))
    , platform { clock, timers, modal, fileDialogs, files, messages, *players, tray, app }
{
}

QtPlatform::~QtPlatform() = default;
