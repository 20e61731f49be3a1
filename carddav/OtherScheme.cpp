/*
 * Works out whether a failed request reached a server that speaks the other scheme. An https
 * address whose handshake failed, other than by a refused certificate, is probed with a plain
 * OPTIONS request. An http address whose connection closed or garbled is probed with a TLS
 * handshake. Each probe runs a local event loop through waitFor, bounded by ProbeMilliseconds.
 * When the probe succeeds, OtherSchemeError builds an Unreachable DavError naming the protocol
 * that answered and the advice to follow.
 */
#include "carddav/OtherScheme.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>

namespace {

// Bounds each probe, so a server that answers in neither protocol adds at most this long to the
// failure.
constexpr int ProbeMilliseconds = 5000;

// Runs the socket's exchange until `done` or the probe's time is up.
bool waitFor(QAbstractSocket &socket, const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer::singleShot(ProbeMilliseconds, &loop, &QEventLoop::quit);
    const auto check = [&] {
        // A socket that drops to unconnected ends the wait early, before the time limit.
        if (done() || socket.state() == QAbstractSocket::UnconnectedState)
            loop.quit();
    };
    QObject::connect(&socket, &QAbstractSocket::readyRead, &loop, check);
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, check);
    // An error quits without checking; the result is still read from done() below.
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    if (auto *secure = qobject_cast<QSslSocket *>(&socket))
        QObject::connect(secure, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    // Blocks here, with events still delivered, until one of the quits above fires.
    loop.exec();
    return done();
}

// A TLS handshake that gets as far as the server's certificate: the probe trusts nothing
// and sends nothing over it.
bool speaksTls(const QUrl &url)
{
    QSslSocket socket;
    bool handshook = false;
    // Untrusted certificates are not ignored, so the handshake stops there, yet the server did
    // answer in TLS.
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [&] { handshook = true; });
    QObject::connect(&socket, &QSslSocket::encrypted, &socket, [&] { handshook = true; });
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    return waitFor(socket, [&] { return handshook; });
}

bool speaksPlainHttp(const QUrl &url)
{
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        socket.write("OPTIONS * HTTP/1.1\r\nHost: " + url.host().toUtf8() + "\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    socket.connectToHost(url.host(), quint16(url.port(80)));
    // Five bytes are needed before "HTTP/" can be tested; a reply such as "HTTP/1.1 400" counts,
    // whatever its status.
    return waitFor(socket, [&] { return answer.size() >= 5; }) && answer.startsWith("HTTP/");
}

QString addressToTry(const QUrl &url, const QString &scheme)
{
    QUrl other = url;
    other.setScheme(scheme);
    // Plain http is offered only for a loopback address; elsewhere the empty result makes the
    // caller give general advice.
    if (scheme == QLatin1String("http") && !IsLoopback(other))
        return QString();
    return ShownUrl(other);
}

} // namespace

std::optional<DavError> OtherSchemeError(const QUrl &url, QNetworkReply::NetworkError error, bool certificateRefused)
{
    const bool secure = url.scheme() == QLatin1String("https");
    // A refused certificate means TLS itself worked, so it never triggers the plain probe.
    const bool mayBeOther = secure ? error == QNetworkReply::SslHandshakeFailedError && !certificateRefused
                                   : error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure;
    // No probe runs unless the failure matches, so ordinary errors cost no extra connection.
    if (!mayBeOther || !(secure ? speaksPlainHttp(url) : speaksTls(url)))
        return std::nullopt;
    const QString answered = secure ? QStringLiteral("plain http, not https") : QStringLiteral("https, not plain http");
    const QString address = addressToTry(url, secure ? QStringLiteral("http") : QStringLiteral("https"));
    const QString advice = address.isEmpty() ? QStringLiteral("check the port, or turn on https on the server")
                                             : QStringLiteral("try the address %1").arg(address);
    return DavError(DavErrorKind::Unreachable, QStringLiteral("The server %1 answered in %2: %3.").arg(url.host(), answered, advice));
}
