/*
 * Sends DAV requests one at a time and blocks until each is answered, running a local Qt event
 * loop. Send follows redirects, checking each hop with checkAllowed and redirectTarget. exchange
 * runs one request, and wait pumps events while take and keep pass body bytes to the sink or keep
 * them in DavReply. A failure from a timer, a size limit or the sink is stored in
 * Exchange::failure and rethrown once the loop has ended. m_current and m_credentialsOffered are
 * shared with the authentication handler, and Cancel aborts whatever m_current holds.
 * SendForMultistatus streams a success into MultistatusReader and turns any other answer into a
 * DavError through ReplyError.
 */
#include "carddav/DavSession.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "carddav/MultistatusReader.h"
#include "carddav/OtherScheme.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <memory>

namespace {

// What is kept of an error's body: enough for a WebDAV error element.
constexpr qsizetype MaxErrorBodyBytes = 64 * 1024;

// Only these statuses are followed; any other 3xx, such as 304, goes back to the caller as it is.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "1 second", "40 seconds", "3 minutes".
QString duration(std::chrono::milliseconds time)
{
    // Rounds down to whole seconds, at least 1: 500 ms gives "1 second", 90000 ms gives "90
    // seconds", 120000 ms gives "2 minutes".
    const auto count = std::max<qint64>(1, std::chrono::duration_cast<std::chrono::seconds>(time).count());
    if (count % 60 == 0)
        return count == 60 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(count / 60);
    return count == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(count);
}

} // namespace

// One request on the wire and what came back of it so far.
struct DavSession::Exchange {
    // Borrowed: the unique_ptr in exchange() owns the reply.
    QNetworkReply *reply = nullptr;
    DavReply answer;
    bool streaming = false;  // the body goes to the sink
    qint64 received = 0;     // bytes of the body so far
    // Filled from sslErrors; when it is not empty, the certificate was rejected.
    QStringList tlsReasons;
    std::exception_ptr failure; // why the exchange was given up: a limit, or thrown by the sink
};

DavSession::DavSession(DavCredentials credentials, DavSessionOptions options)
    : m_credentials(std::move(credentials)), m_options(std::move(options))
{
    // Offered once a request; a second challenge means the server refused them, and the
    // answer then ends as 401.
    QObject::connect(&m_manager, &QNetworkAccessManager::authenticationRequired, &m_manager,
                     [this](QNetworkReply *reply, QAuthenticator *authenticator) {
                         // Credentials are offered only to the reply in flight, and only once per
                         // hop, since exchange resets the flag. With no user name nothing is
                         // offered.
                         if (reply != m_current || m_credentialsOffered || m_credentials.user.isEmpty())
                             return;
                         m_credentialsOffered = true;
                         authenticator->setUser(m_credentials.user);
                         authenticator->setPassword(m_credentials.password);
                     });
}

DavReply DavSession::Send(DavRequest request, const BodySink &sink)
{
    // With MaxRedirects of n, the first request and n redirects are followed; the next redirect
    // throws RedirectLoop.
    for (int redirects = 0;; ++redirects) {
        // Runs before every hop, so a redirect cannot take the password to plain http, and a
        // Cancel between hops stops the loop.
        checkAllowed(request.url);
        QByteArray location;
        DavReply reply = exchange(request, sink, location);
        if (!isRedirect(reply.status))
            return reply;
        if (redirects == MaxRedirects)
            throw DavError(DavErrorKind::RedirectLoop,
                           QStringLiteral("The server sent the request on more than %1 times.").arg(MaxRedirects),
                           reply.status);
        // Method, body and headers are kept; only the URL changes.
        request.url = redirectTarget(request, reply.status, location);
    }
}

void DavSession::Cancel()
{
    // The flag is set before the abort, so exchange reports Cancelled instead of the network error
    // the abort causes. Cancel while idle only sets the flag, and checkAllowed then refuses the
    // next hop.
    m_cancelled = true;
    if (m_current)
        m_current->abort();
}

void DavSession::checkAllowed(const QUrl &url) const
{
    if (m_cancelled)
        throw DavError(DavErrorKind::Cancelled, QStringLiteral("The connection with the server was cancelled."));
    // Plain http stays allowed without a user name, or to this machine.
    if (!m_credentials.user.isEmpty() && url.scheme() == QLatin1String("http") && !IsLoopback(url))
        throw DavError(DavErrorKind::InsecureConnection,
                       QStringLiteral("The password would travel unencrypted to %1; use an https:// address.")
                           .arg(url.host()));
}

QUrl DavSession::redirectTarget(const DavRequest &request, int status, const QByteArray &location)
{
    // A relative Location resolves against the current URL; one that cannot be parsed gives an
    // invalid target and is refused.
    const QUrl target = request.url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
    // Leaving https is refused even when redirects may go to any host.
    const bool downgrade = request.url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
    const bool web = target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http");
    const bool allowed = request.redirects == RedirectScope::AnyHost || SameOrigin(request.url, target);
    if (!target.isValid() || !web || downgrade || !allowed)
        throw DavError(DavErrorKind::RedirectRefused,
                       QStringLiteral("The server sent the request on to %1, where Pelmora does not follow it.")
                           .arg(ShownUrl(target)),
                       status);
    return target;
}

DavReply DavSession::exchange(const DavRequest &request, const BodySink &sink, QByteArray &location)
{
    Exchange exchange;
    const std::unique_ptr<QNetworkReply> reply(
        m_manager.sendCustomRequest(networkRequest(request), request.method, request.body));
    exchange.reply = reply.get();
    exchange.answer.url = request.url;
    // m_current lets the authentication handler and Cancel reach this reply.
    m_current = reply.get();
    m_credentialsOffered = false;
    wait(exchange, sink);
    m_current = nullptr;
    // A stored failure wins over whatever status arrived.
    if (exchange.failure)
        std::rethrow_exception(exchange.failure);
    if (m_cancelled)
        throw DavError(DavErrorKind::Cancelled, QStringLiteral("The connection with the server was cancelled."));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Errors below the proxy's range are the connection's own; above it Qt names statuses.
    if (status == 0 || (error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError))
        throw networkError(exchange);
    exchange.answer.status = status;
    exchange.answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    exchange.answer.etag = reply->rawHeader("ETag");
    // Handed back to Send, which reads it only for a redirect.
    location = reply->rawHeader("Location");
    return exchange.answer;
}

// Runs a local event loop until the answer is complete, handing its body to the sink or
// keeping it, and abandons it when the server stays silent for the timeout or the answer
// goes beyond its time. Qt reads no more from the connection while ReadBufferBytes wait.
void DavSession::wait(Exchange &exchange, const BodySink &sink)
{
    QNetworkReply *reply = exchange.reply;
    reply->setReadBufferSize(ReadBufferBytes);
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    // silence restarts on every sign of progress, while whole runs once for the entire answer.
    silence.setInterval(m_options.timeout);
    QTimer whole;
    whole.setSingleShot(true);
    whole.setInterval(m_options.answerTime);
    // giveUp aborts the reply, which emits finished and ends the loop.
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { giveUp(exchange, std::make_exception_ptr(silenceError())); });
    QObject::connect(&whole, &QTimer::timeout, &loop, [&] { giveUp(exchange, std::make_exception_ptr(overtimeError())); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { silence.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        silence.start();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a success goes to the sink; any other body stays in answer.body for ReplyError. The
        // status is stored here so that keep's Succeeded() can see it.
        exchange.streaming = sink && IsSuccessStatus(status);
        exchange.answer.status = status;
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        silence.start();
        take(exchange, sink);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            exchange.tlsReasons.append(error.errorString());
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start();
    whole.start();
    loop.exec();
    // Drains what is still buffered once the reply has finished, unless the exchange was given up
    // or cancelled.
    if (!exchange.failure && !m_cancelled && reply->bytesAvailable() > 0)
        take(exchange, sink);
}

// What has arrived of the body, unless the answer has grown beyond its size.
void DavSession::take(Exchange &exchange, const BodySink &sink)
{
    const QByteArray data = exchange.reply->readAll();
    // Streamed and kept bytes alike count against answerBytes.
    exchange.received += data.size();
    try {
        if (exchange.received > m_options.answerBytes)
            throw DavError(DavErrorKind::AnswerTooLarge,
                           QStringLiteral("The server's answer is larger than %1 MB, more than Pelmora reads of one answer.")
                               .arg(m_options.answerBytes / (1024 * 1024)));
        keep(exchange, sink, data);
    } catch (...) {
        giveUp(exchange, std::current_exception());
    }
}

void DavSession::giveUp(Exchange &exchange, std::exception_ptr why)
{
    exchange.failure = std::move(why);
    exchange.reply->abort();
}

DavError DavSession::silenceError() const
{
    return DavError(DavErrorKind::Timeout, QStringLiteral("The server did not answer within %1; trying again later may help.")
                                               .arg(duration(m_options.timeout)));
}

DavError DavSession::overtimeError() const
{
    return DavError(DavErrorKind::Timeout,
                    QStringLiteral("The server's answer did not end within %1; trying again later may help.")
                        .arg(duration(m_options.answerTime)));
}

// A success's body goes to the sink, or is kept up to MaxBodyBytes; of any other answer the
// start is kept, for the WebDAV error it may name.
void DavSession::keep(Exchange &exchange, const BodySink &sink, const QByteArray &data)
{
    QByteArray &body = exchange.answer.body;
    if (exchange.streaming) {
        sink(data);
    } else if (exchange.answer.Succeeded()) {
        // Checked before appending, so the kept body never exceeds MaxBodyBytes; the throw is
        // caught in take.
        if (body.size() + data.size() > MaxBodyBytes)
            throw DavError(DavErrorKind::ValueTooLarge,
                           QStringLiteral("The server's answer is larger than %1 MB.").arg(MaxBodyBytes / (1024 * 1024)));
        body.append(data);
    } else if (body.size() < MaxErrorBodyBytes) {
        body.append(data.left(MaxErrorBodyBytes - body.size()));
    }
}

QNetworkRequest DavSession::networkRequest(const DavRequest &request) const
{
    QNetworkRequest result(request.url);
    // Manual redirects let Send check each target before following it.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Pelmora"));
    if (!request.contentType.isEmpty())
        result.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto &[name, value] : request.headers)
        result.setRawHeader(name, value);
    if (!m_options.extraCaCertificates.isEmpty()) {
        // The extra certificates are added to the default authorities, not put in their place.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_options.extraCaCertificates);
        result.setSslConfiguration(tls);
    }
    return result;
}

DavError DavSession::networkError(const Exchange &exchange) const
{
    const QNetworkReply *reply = exchange.reply;
    const QString host = exchange.answer.url.host();
    // Status 0 means no HTTP answer came; OtherSchemeError's more specific error, when it gives
    // one, takes precedence.
    if (exchange.answer.status == 0) {
        if (std::optional<DavError> other = OtherSchemeError(exchange.answer.url, reply->error(), !exchange.tlsReasons.isEmpty()))
            return *other;
    }
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        // The reasons gathered from sslErrors are more telling than Qt's generic handshake
        // message.
        if (!exchange.tlsReasons.isEmpty())
            return DavError(DavErrorKind::Tls,
                            QStringLiteral("The server's certificate is not trusted: %1; the help says how to trust your own.")
                                .arg(exchange.tlsReasons.join(QLatin1String("; "))));
        return DavError(DavErrorKind::Tls,
                        QStringLiteral("The secure connection to %1 failed: %2.").arg(host, reply->errorString()));
    case QNetworkReply::TimeoutError:
    // Both are reported the same way as the silence timeout.
    case QNetworkReply::OperationCanceledError:
        return silenceError();
    default:
        break;
    }
    // A status means headers had come before the connection failed.
    if (exchange.answer.status != 0)
        return DavError(DavErrorKind::Unreachable,
                        QStringLiteral("The connection to %1 broke off: %2.").arg(host, reply->errorString()));
    return DavError(DavErrorKind::Unreachable,
                    QStringLiteral("The server %1 could not be reached: %2.").arg(host, reply->errorString()));
}

DavError ReplyError(const DavReply &reply)
{
    // Only 403 and 409 bodies are read for a WebDAV error element; every other status goes
    // straight to StatusError.
    if (reply.status == 403 || reply.status == 409) {
        const DavErrorBody body = ReadErrorBody(reply.body);
        if (reply.status == 403 && body.Has(DavNs, u"valid-sync-token"))
            return DavError(DavErrorKind::InvalidSyncToken,
                            QStringLiteral("The server no longer knows how far the last synchronization went."),
                            reply.status);
        if (reply.status == 409 && body.Has(CardDavNs, u"no-uid-conflict")) {
            DavError error(DavErrorKind::UidConflict,
                           QStringLiteral("The server already holds another card with the same UID."), reply.status);
            // Resolved against reply.url, which after redirects is the URL of the last hop.
            if (!body.hrefs.isEmpty())
                error.setHref(ResolveHref(reply.url, body.hrefs.first()));
            return error;
        }
    }
    return StatusError(reply.status, reply.reason, reply.url);
}

MultistatusAnswer SendForMultistatus(DavSession &session, DavRequest request, const MultistatusReader::ResponseHandler &onResponse)
{
    MultistatusReader reader(onResponse);
    request.contentType = QByteArrayLiteral("application/xml; charset=utf-8");
    // The reader is fed as the body arrives; a failed answer is never streamed, so the reader
    // stays untouched.
    const DavReply reply = session.Send(std::move(request), [&](const QByteArray &data) { reader.Add(data); });
    if (!reply.Succeeded())
        throw ReplyError(reply);
    // Reached only on success, after the whole body has gone through Add.
    reader.Finish();
    return {reply.url, reader.SyncToken()};
}
