/*
 * Serves HTTP on loopback from a table of routes. The constructor listens on a free port and wires
 * each accepted socket so that its bytes gather until parse sees a whole request. take then
 * records the request and answers from the first matching route, newest first. answer writes the
 * status line, headers and body at once, after a delay, or piece by piece through stream, and each
 * connection closes after its one answer. Multistatus and StreamedMultistatus build the XML
 * bodies; the streamed one keeps shared progress so it can grow to any size while it is sent.
 */
#include "tests/carddav/ScriptedServer.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// Keeps the memory of a streamed answer small: the next piece is written only when this
// little is still waiting to go out.
constexpr qint64 StreamBacklog = 256 * 1024;

// Returns false until the head's empty line and all content-length bytes after it have arrived, so
// take can call it again after every read; e.g. a head ending at offset 100 with Content-Length 20
// needs 124 bytes of data.
bool parse(const QByteArray &data, ScriptedServer::Request &request)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting on '\n' leaves '\r' at each line end; trimmed removes it from the request line and
    // from header names and values.
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable content-length counts as 0, so a request without a body is whole as
    // soon as its head ends.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (data.size() < end + 4 + length)
        return false;
    request.body = data.mid(end + 4, length);
    return true;
}

} // namespace

ScriptedServer::ScriptedServer(const QSslConfiguration &tls)
{
    if (tls.localCertificate().isNull()) {
        m_server = std::make_unique<QTcpServer>();
    } else {
        auto secure = std::make_unique<QSslServer>();
        secure->setSslConfiguration(tls);
        m_server = std::move(secure);
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    // A dropped connection takes its half-read buffer with it, and the socket is deleted later
    // rather than inside its own signal.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

void ScriptedServer::On(const QByteArray &method, const QByteArray &path, Answer answer)
{
    // A fixed answer becomes a responder that ignores the request.
    On(method, path, [answer = std::move(answer)](const Request &) { return answer; });
}

void ScriptedServer::On(const QByteArray &method, const QByteArray &path, Responder responder)
{
    // Prepending lets a later On for the same route win over an earlier one, because take stops at
    // the first match; the tests re-script one path inside a loop this way.
    m_answers.prepend({method + ' ' + path, std::move(responder)});
}

QUrl ScriptedServer::Url(const QByteArray &path) const
{
    // The scheme follows the kind of server made in the constructor; the port is the one listen
    // picked for port 0.
    const bool secure = qobject_cast<QSslServer *>(m_server.get()) != nullptr;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort())
                    .arg(QString::fromLatin1(path)));
}

void ScriptedServer::take(QTcpSocket *socket)
{
    // operator[] makes an empty buffer on a socket's first data; it is cleared once a whole
    // request has been taken.
    QByteArray &data = m_pending[socket];
    data.append(socket->readAll());
    Request request;
    if (!parse(data, request))
        return;
    data.clear();
    m_requests.append(request);
    const QByteArray key = request.method + ' ' + request.path;
    for (const auto &[route, responder] : m_answers) {
        if (route == key || (route.endsWith('*') && key.startsWith(route.chopped(1)))) {
            answer(socket, responder(request));
            return;
        }
    }
    answer(socket, {404, "not here", {}, false, {}});
}

void ScriptedServer::answer(QTcpSocket *socket, const Answer &answer)
{
    // A silent answer leaves the request recorded and the connection open with nothing sent, until
    // the client gives up.
    if (answer.silent)
        return;
    if (answer.delay.count() > 0) {
        Answer later = answer;
        later.delay = {};
        // The delayed call goes through answer again with the delay cleared; the timer is bound to
        // the socket, so it is dropped if the socket is deleted first.
        QTimer::singleShot(answer.delay, socket, [this, socket, later] { this->answer(socket, later); });
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\nConnection: close\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    // A streamed body has no Content-Length; the closed connection marks its end.
    if (!answer.pieces)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    if (!answer.pieces)
        socket->disconnectFromHost();
    else
        stream(socket, answer);
}

// The body piece by piece: each as soon as little waits to go out, or one each pause.
void ScriptedServer::stream(QTcpSocket *socket, const Answer &answer)
{
    // With a pause, one piece goes out per tick, and the first empty piece stops the timer and
    // closes the connection.
    if (answer.pause.count() > 0) {
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, pieces = answer.pieces] {
            const QByteArray piece = pieces();
            if (!piece.isEmpty()) {
                socket->write(piece);
                return;
            }
            timer->stop();
            socket->disconnectFromHost();
        });
        timer->start(answer.pause);
        return;
    }
    // Without a pause, pieces are written until StreamBacklog bytes wait, then bytesWritten calls
    // next again as the queue drains, so memory stays small however long the body.
    const auto next = [socket, pieces = answer.pieces] {
        while (socket->bytesToWrite() < StreamBacklog) {
            const QByteArray piece = pieces();
            if (piece.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(piece);
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, next);
    next();
}

QByteArray Multistatus(const QByteArray &responses, const QByteArray &top)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<multistatus xmlns=\"DAV:\" "
           "xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
        + responses + top + "</multistatus>";
}

ScriptedServer::Answer StreamedMultistatus(const QByteArray &head, std::function<QByteArray(qint64)> entry, qint64 bytes, const QByteArray &tail)
{
    // Shared through a pointer, so every copy of the pieces function, such as the one a delayed
    // answer makes, advances the same count.
    struct Progress {
        qint64 sent = 0;
        qint64 index = 0;
        bool ended = false;
    };
    auto progress = std::make_shared<Progress>();
    // The opening of an empty multistatus with its closing tag cut off, followed by head; it goes
    // only into the first piece, while sent is still 0.
    const QByteArray start = Multistatus({}).chopped(int(qstrlen("</multistatus>"))) + head;
    const auto pieces = [=]() -> QByteArray {
        QByteArray piece = progress->sent == 0 ? start : QByteArray();
        // Each piece gathers entries up to at least 64 KiB; once sent plus the piece reach bytes,
        // no entry is asked for and the tail closes the XML. The check comes before an entry is
        // added, so the body can pass bytes by one entry and the tail. After that, a call returns
        // an empty piece, which ends the stream.
        while (piece.size() < 64 * 1024 && !progress->ended) {
            const bool full = bytes >= 0 && progress->sent + piece.size() >= bytes;
            const QByteArray more = full ? QByteArray() : entry(progress->index++);
            progress->ended = more.isEmpty();
            piece += progress->ended ? tail + "</multistatus>" : more;
        }
        progress->sent += piece.size();
        return piece;
    };
    return {207, {}, {{"Content-Type", "application/xml"}}, false, pieces};
}
