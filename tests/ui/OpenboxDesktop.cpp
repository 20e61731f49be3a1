/*
 * Starts a virtual X server and the openbox window manager for UI tests. The constructor calls
 * startServer, which forks Xvfb and points DISPLAY at the display number Xvfb reports. It then
 * launches openbox and polls until the root window advertises a supporting window manager. A
 * failing step records its reason in m_failure and stops the sequence. The destructor stops
 * openbox and then the server, and StackingOrder reads the window manager's stacking list off the
 * root window with xprop.
 */
#include "tests/ui/OpenboxDesktop.h"

#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs xprop on the root window for one property name and returns whatever it printed within ten
// seconds.
QByteArray rootProperty(const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput();
}

} // namespace

OpenboxDesktop::OpenboxDesktop()
{
    if (!startServer())
        return;
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(10000)) {
        m_failure = QStringLiteral("openbox could not be started: ") + m_manager.errorString();
        return;
    }
    // Polls every 50 ms, up to 200 times, which is about ten seconds, for openbox to claim the
    // display.
    for (int tries = 0; tries < 200 && !managerRuns(); ++tries)
        QThread::msleep(50);
    if (!managerRuns())
        m_failure = QStringLiteral("openbox did not take the display: ") + QString::fromLocal8Bit(m_manager.readAllStandardError());
}

OpenboxDesktop::~OpenboxDesktop()
{
    // Openbox is stopped first, then the X server it runs on.
    m_manager.terminate();
    m_manager.waitForFinished(10000);
    // A value above zero means a child was forked; 0 means startServer never got that far, and -1
    // means the fork failed.
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        ::waitpid(m_server, nullptr, 0);
    }
}

// Xvfb picks a free display itself and writes its number to the pipe it is given.
bool OpenboxDesktop::startServer()
{
    int written[2];
    // The child writes to written[1] and the parent reads written[0].
    if (::pipe(written) != 0) {
        m_failure = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    m_server = ::fork();
    // In the child: close the read end and replace the process with Xvfb, passing the write end's
    // number to -displayfd. _exit(127) is reached only when exec fails.
    if (m_server == 0) {
        ::close(written[0]);
        const QByteArray fd = QByteArray::number(written[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(written[1]);
    // The parent has closed its own write end, so the read sees end of file once the child's copy
    // closes. If Xvfb dies without writing, display stays empty.
    QByteArray display;
    char c = 0;
    while (::read(written[0], &c, 1) == 1 && c != '\n')
        display.append(c);
    ::close(written[0]);
    if (m_server < 0 || display.isEmpty()) {
        m_failure = QStringLiteral("Xvfb could not be started (Debian package xvfb)");
        return false;
    }
    // A reported number such as "1" becomes DISPLAY ":1" for this process and the programs it
    // starts afterwards.
    qputenv("DISPLAY", ':' + display);
    return true;
}

bool OpenboxDesktop::managerRuns() const
{
    // The property names a window only once a window manager has set it, and openbox must also
    // still be running.
    return m_manager.state() == QProcess::Running && rootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id");
}

QList<quintptr> OpenboxDesktop::StackingOrder()
{
    QList<quintptr> windows;
    const QString listed = QString::fromLatin1(rootProperty("_NET_CLIENT_LIST_STACKING"));
    // Every hexadecimal window id in xprop's output is taken in the order printed and parsed as
    // base 16.
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto match = id.globalMatch(listed); match.hasNext();)
        windows << match.next().captured().toULongLong(nullptr, 16);
    return windows;
}
