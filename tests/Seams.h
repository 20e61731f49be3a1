#pragma once

#include "desktop/Shell.h"
#include "tests/StandIn.h"
#include "ui/FileDialogs.h"
#include "ui/ShowModal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Records every request to the desktop's opener instead of making it.
class ShellRecorder {
public:
    struct Request {
        QWidget *owner;
        QString operation;
        QString file;
        int showCommand;
    };
    QStringList Files() const
    {
        QStringList files;
        for (const Request &request : requests)
            files << request.file;
        return files;
    }

    QList<Request> requests;

private:
    const StandIn<ShellHandler> m_opener{SetShellHandler, [this](QWidget *owner, const QString &operation,
                                                                 const QString &file, int showCommand) {
        requests << Request{owner, operation, file, showCommand};
    }};
};

// Stands in for the modal loop while it lives: the script plays the person at the dialog
// and returns the modal result.
class ModalScript : StandIn<std::function<int(QDialog *)>> {
public:
    explicit ModalScript(std::function<int(QDialog *)> script)
        : StandIn(SetModalHandler, std::move(script))
    {
    }
};

// Plays the person at every open and save dialog while it lives: records what was asked
// and answers with the file named (empty: the dialog was cancelled).
class FileDialogScript {
public:
    explicit FileDialogScript(QString answer = QString())
        : file(std::move(answer))
    {
    }

    QString file;
    QList<FileDialogRequest> requests;

private:
    const StandIn<FileDialogHandler> m_dialog{SetFileDialogHandler, [this](QWidget *, const FileDialogRequest &request) {
        requests << request;
        return file;
    }};
};
