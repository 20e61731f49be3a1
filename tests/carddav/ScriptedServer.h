#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QTcpSocket;

// An HTTP server on loopback that answers from a table, for the faults a real server does
// not produce on demand. It runs on the test's own thread: the client's waiting event loop
// serves it. Each connection gets one answer and is closed.
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false;               // takes the request and never answers
        std::function<QByteArray()> pieces; // the body piece by piece, until an empty one
        std::chrono::milliseconds pause{0}; // between two pieces, instead of as fast as they go
        std::chrono::milliseconds delay{0}; // before anything of the answer is sent
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    using Responder = std::function<Answer(const Request &)>;

    // Plain HTTP, or HTTPS with the certificate and key of `tls`.
    explicit ScriptedServer(const QSslConfiguration &tls = {});
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    // The answer to a method on a path; a path ending in "*" stands for every path it begins.
    void On(const QByteArray &method, const QByteArray &path, Answer answer);
    void On(const QByteArray &method, const QByteArray &path, Responder responder);
    QUrl Url(const QByteArray &path = "/") const;
    const QList<Request> &Requests() const { return m_requests; }

private:
    void take(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Answer &answer);
    static void stream(QTcpSocket *socket, const Answer &answer);

    QList<std::pair<QByteArray, Responder>> m_answers; // "METHOD path", the latest first
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
    // Last, so that it goes first: its open connections report their end to the members above.
    std::unique_ptr<QTcpServer> m_server;
};

// A multistatus with the given responses inside, in the DAV: namespace as default.
QByteArray Multistatus(const QByteArray &responses, const QByteArray &top = {});

// A multistatus of `head`, then entries made by `entry` from index 0 on until it makes an
// empty one or `bytes` have gone (no bound when negative), then `tail` and the end: an
// answer of any size, made as it is sent.
ScriptedServer::Answer StreamedMultistatus(const QByteArray &head, std::function<QByteArray(qint64)> entry, qint64 bytes,
                                           const QByteArray &tail = {});
