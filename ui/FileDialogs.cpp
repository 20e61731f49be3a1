/*
 * Sends every open or save dialog through a replaceable Seam that starts as askPerson.
 * GetOpenFileName and GetSaveFileName pack their arguments into a FileDialogRequest and call that
 * Seam.
 */
#include "ui/FileDialogs.h"

#include "desktop/Seam.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString askPerson(QWidget *parent, const FileDialogRequest &request)
{
    if (request.kind == FileDialogRequest::Open)
        return QFileDialog::getOpenFileName(parent, request.caption, QDir::homePath(), request.filter);
    // The save dialog opens in the home folder, with the default name already filled in.
    return QFileDialog::getSaveFileName(parent, request.caption, QDir::home().filePath(request.defaultName), request.filter);
}

// A handler set through SetFileDialogHandler replaces askPerson until another is set.
Seam<QString(QWidget *, const FileDialogRequest &)> FileDialog(askPerson);

} // namespace

void SetFileDialogHandler(FileDialogHandler handler)
{
    FileDialog.Replace(std::move(handler));
}

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // An open request carries an empty default name, which askPerson ignores.
    return FileDialog(parent, {FileDialogRequest::Open, caption, filter, QString()});
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &defaultName, const QString &filter)
{
    return FileDialog(parent, {FileDialogRequest::Save, caption, filter, defaultName});
}
