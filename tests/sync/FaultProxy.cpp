/*
 * Sits in front of a test server. Every request of the listed methods on any path goes to take.
 * take forwards the request to the server on a new localhost connection and parses the raw
 * response back into an Answer. FailOn arms a fault for a counted run of matching requests, and
 * Heal disarms it without clearing the target. A fault receives the request together with a
 * callback that forwards it, so it can pass the request through, alter the answer, or answer on
 * its own.
 */
#include "tests/sync/FaultProxy.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Applies to the connect and to each wait for data.
constexpr int WaitMilliseconds = 30000;

// Headers the proxy writes itself for the connection to the client.
bool ofTheConnection(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower == "content-length" || lower == "connection" || lower == "transfer-encoding" || lower == "keep-alive";
}

ScriptedServer::Answer parsed(const QByteArray &response)
{
    ScriptedServer::Answer answer;
    const qsizetype end = response.indexOf("\r\n\r\n");
    // The head ends at the first blank line. Each line still ends in '\r', which trimmed()
    // removes.
    const QList<QByteArray> lines = response.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray name = lines[i].left(colon).trimmed();
        // colon > 0 skips lines without a header name.
        if (colon > 0 && !ofTheConnection(name))
            answer.headers.append({name, lines[i].mid(colon + 1).trimmed()});
    }
    answer.body = response.mid(end + 4);
    return answer;
}

} // namespace

FaultProxy::FaultProxy(const QUrl &server)
    : m_server(server)
{
    // Registers take for each method under any path.
    for (const QByteArray method : {"PROPFIND", "REPORT", "GET", "PUT", "DELETE", "MKCOL", "PROPPATCH", "OPTIONS"})
        m_proxy.On(method, "/*", [this](const ScriptedServer::Request &request) { return take(request); });
}

void FaultProxy::FailOn(const Target &target, Fault fault)
{
    m_target = target;
    // Restarts the count of targeted requests.
    m_seen = 0;
    m_fault = std::move(fault);
}

void FaultProxy::Heal()
{
    m_fault = {};
}

QUrl FaultProxy::Url(const QUrl &onServer) const
{
    QUrl url = onServer;
    url.setPort(m_proxy.Url().port());
    return url;
}

ScriptedServer::Answer FaultProxy::take(const ScriptedServer::Request &request)
{
    // Requests without an authorization header are not counted.
    const bool targeted = m_fault && request.method == m_target.method && request.body.contains(m_target.marker)
        && request.headers.contains("authorization");
    // m_seen grows only for targeted requests, because of the short-circuit. Faults hit counts nth
    // through nth + times - 1. With nth 2 and times 1, only the second targeted request fails.
    const bool faulty = targeted && ++m_seen >= m_target.nth && m_seen < m_target.nth + m_target.times;
    if (faulty)
        return m_fault(request, [&] { return forward(request); });
    return forward(request);
}

// The request as the client sent it, on a connection of its own that the server closes
// after its answer.
ScriptedServer::Answer FaultProxy::forward(const ScriptedServer::Request &request) const
{
    QTcpSocket server;
    server.connectToHost(QHostAddress::LocalHost, quint16(m_server.port()));
    if (!server.waitForConnected(WaitMilliseconds))
        return {502, "the server behind the proxy cannot be reached", {}, false, {}};
    QByteArray head = request.method + ' ' + request.path + " HTTP/1.1\r\n";
    for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header) {
        if (!ofTheConnection(header.key()) && header.key() != "accept-encoding")
            head += header.key() + ": " + header.value() + "\r\n";
    }
    // Content-Length is set from the actual body, and Connection: close makes the server close
    // after answering, which ends the read loop below.
    head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\nConnection: close\r\n\r\n";
    server.write(head + request.body);
    QByteArray response;
    // Reads until the server closes or a wait times out. The final readAll collects any bytes
    // still buffered.
    while (server.state() == QAbstractSocket::ConnectedState && server.waitForReadyRead(WaitMilliseconds))
        response += server.readAll();
    return parsed(response + server.readAll());
}
