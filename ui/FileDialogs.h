#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file a person chooses in an open or save dialog; empty when they cancel.
struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind;
    QString caption;
    QString filter;
    QString defaultName; // of a save dialog
};

using FileDialogHandler = std::function<QString(QWidget *parent, const FileDialogRequest &)>;

// An empty handler restores the real dialogs. A test's handler names the file.
void SetFileDialogHandler(FileDialogHandler handler);

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &filter);
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &defaultName, const QString &filter);
