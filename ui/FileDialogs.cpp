#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace {

std::function<QString(const FileDialogRequest &)> &handler()
{
    static std::function<QString(const FileDialogRequest &)> current;
    return current;
}

} // namespace

void SetFileDialogHandler(std::function<QString(const FileDialogRequest &)> next)
{
    handler() = std::move(next);
}

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    if (handler())
        return handler()({FileDialogRequest::Open, caption, filter, QString()});
    return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &defaultName, const QString &filter)
{
    if (handler())
        return handler()({FileDialogRequest::Save, caption, filter, defaultName});
    return QFileDialog::getSaveFileName(parent, caption, QDir::home().filePath(defaultName), filter);
}
