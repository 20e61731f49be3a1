#pragma once

#include <QProcess>
#include <QString>

// An X server (Xvfb) with the openbox window manager on it, started here and made this
// process's display, stopped when this ends. Make it before the application object, so that
// the windows open on it under a real window manager.
class OpenboxDesktop {
public:
    OpenboxDesktop();
    ~OpenboxDesktop();
    OpenboxDesktop(const OpenboxDesktop &) = delete;
    OpenboxDesktop &operator=(const OpenboxDesktop &) = delete;

    // Why the desktop could not be started; empty when it runs.
    QString Failure() const { return m_failure; }

    // The top-level windows the window manager manages, bottom first, as it stacks them.
    static QList<quintptr> StackingOrder();

private:
    bool startServer();
    bool managerRuns() const;

    pid_t m_server = 0;
    QProcess m_manager;
    QString m_failure;
};
