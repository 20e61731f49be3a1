/*
 * Starts local CardDAV servers as child processes on a loopback port for the tests, waits until
 * they accept connections and stops them on destruction; Curl sends raw requests beside them.
 * DavServerProcess picks its port at construction, so the server constructors can write that port
 * into their configuration before calling start(). start() throws nothing: it records why the
 * server did not come up in m_failure. Curl splits curl's --include output into status, body and
 * ETag.
 */
#include "tests/carddav/DavServers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// A port no one listens on at the moment.
quint16 freePort()
{
    // Port 0 lets the system choose a free port; the probe stops listening when it goes out of
    // scope, which leaves the port for the server.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Each probe gives up after 200 ms; start() keeps calling it until the server answers.
    return socket.waitForConnected(200);
}

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

DavServerProcess::DavServerProcess()
    : m_port(freePort())
{
}

DavServerProcess::~DavServerProcess()
{
    // A server that never started or has already exited needs no stopping.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A polite stop gets up to 5 s, and only then is the process killed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl DavServerProcess::Root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

void DavServerProcess::start(const QString &program, const QStringList &arguments)
{
    // Merging the channels sends the server's error output to server.log too, which start() quotes
    // when the server does not come up.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_failure = program + QStringLiteral(" cannot be started: ") + m_process.errorString();
        return;
    }
    // Polls every 50 ms for up to 20 s, but a server that exits stops the wait at once. The
    // failure then holds the last 2000 bytes of its log.
    const QDeadlineTimer deadline(20000);
    while (!answers(m_port)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile log(m_dir.filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            m_failure = program + QStringLiteral(" did not start: ") + QString::fromUtf8(log.readAll().right(2000));
            return;
        }
        QThread::msleep(50);
    }
}

RadicaleServer::RadicaleServer(const QStringList &users)
{
    // One line for each entry of users, with a closing newline.
    write(Folder() + QStringLiteral("/users"), users.join(u'\n').toUtf8() + '\n');
    const QString config = QStringLiteral("[server]\n"
                                          "hosts = 127.0.0.1:%1\n"
                                          "[auth]\n"
                                          "type = htpasswd\n"
                                          "htpasswd_filename = %2/users\n"
                                          "htpasswd_encryption = plain\n"
                                          "delay = 0\n"
                                          "[rights]\n"
                                          "type = owner_only\n"
                                          "[storage]\n"
                                          "filesystem_folder = %2/collections\n"
                                          "[logging]\n"
                                          "level = warning\n")
                               .arg(port(), Folder());
    write(Folder() + QStringLiteral("/config"), config.toUtf8());
    start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"), Folder() + QStringLiteral("/config")});
}

XandikosServer::XandikosServer()
{
    start(QStringLiteral("/usr/bin/xandikos"),
          {QStringLiteral("--directory"), Folder() + QStringLiteral("/root"), QStringLiteral("--defaults"),
           QStringLiteral("--listen-address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port()});
}

CurlResult Curl(const QByteArray &method, const QUrl &url, const QString &user, const QByteArray &body,
                const QStringList &headers)
{
    QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--include"), QStringLiteral("--request"),
                          QString::fromLatin1(method), url.toString(QUrl::FullyEncoded)};
    if (!user.isEmpty())
        arguments << QStringLiteral("--user") << user;
    for (const QString &header : headers)
        arguments << QStringLiteral("--header") << header;
    // A null body sends no data, while an empty but non-null body still sends an empty body read
    // from standard input.
    if (!body.isNull())
        arguments << QStringLiteral("--data-binary") << QStringLiteral("@-");
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    curl.write(body);
    // Closing standard input tells curl the body is complete.
    curl.closeWriteChannel();
    if (!curl.waitForFinished(30000) || curl.exitCode() != 0)
        throw std::runtime_error("curl failed: " + curl.readAllStandardError().toStdString());
    const QByteArray output = curl.readAllStandardOutput();
    // With --include, the headers come first and end at the first blank line. For "HTTP/1.1 207
    // Multi-Status", the second word gives 207.
    const qsizetype split = output.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = output.left(split).split('\n');
    CurlResult result;
    result.status = lines.value(0).split(' ').value(1).toInt();
    result.body = output.mid(split + 4);
    for (const QByteArray &line : lines) {
        // Matched in lower case so that "ETag:" counts. The value keeps its quotes, and when there
        // are several ETag lines the last one wins.
        if (line.toLower().startsWith("etag:"))
            result.etag = line.mid(5).trimmed();
    }
    return result;
}
