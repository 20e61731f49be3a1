#pragma once

#include "carddav/MultistatusReader.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <utility>

class QNetworkReply;
class DavError;

// Who the requests are made as. An empty user name makes no attempt to log in.
struct DavCredentials {
    QString user;
    QString password;
};

struct DavSessionOptions {
    // How long the server may stay silent, while connecting, preparing its answer or in the
    // middle of it: a slow home server takes minutes before the first byte of a first sync
    // of thousands of cards.
    std::chrono::milliseconds timeout{std::chrono::minutes(3)};
    // How long one answer may take and how large it may grow, however steadily it comes, so
    // that a server that trickles or never ends is given up.
    std::chrono::milliseconds answerTime{std::chrono::minutes(15)};
    qint64 answerBytes = 512 * 1024 * 1024;
    // Certificate authorities trusted beside the system's: only for tests with a server of
    // their own. The program never sets it, and nothing turns the checking off.
    QList<QSslCertificate> extraCaCertificates;
};

// Where a redirect may lead: in discovery to any host (a domain's .well-known address may
// lead to its provider), otherwise only to the same scheme, host and port. Never from https
// to http.
enum class RedirectScope { SameOrigin, AnyHost };

struct DavRequest {
    QByteArray method;
    QUrl url;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    RedirectScope redirects = RedirectScope::SameOrigin;
};

struct DavReply {
    int status = 0;
    QByteArray reason;
    QUrl url;         // where the answer came from, after the redirects
    QByteArray etag;  // the ETag header exactly as sent; empty when there was none
    QByteArray body;  // the body, unless a sink took it (an error's body: its start)

    bool Succeeded() const { return IsSuccessStatus(status); }
};

// Takes the body of a successful answer piece by piece as it arrives. It may throw; the
// request is then abandoned and the exception comes out of Send.
using BodySink = std::function<void(const QByteArray &)>;

// Runs HTTP requests one at a time on Qt's network access, each waiting for its end in a
// local event loop, so that the caller reads as straight-line code while the windows stay
// responsive. Follows redirects itself with the same method and body (Qt would turn a
// PROPFIND into a GET), answers a server's challenge for credentials once, checks
// certificates as the system does, and gives up when the server stays silent too long or
// an answer goes beyond the options' time or size. Qt holds no more than ReadBufferBytes of
// an answer that has not been read yet.
class DavSession {
public:
    // Redirects followed for one request; one more is a loop.
    static constexpr int MaxRedirects = 5;
    // The body kept of an answer no sink takes.
    static constexpr qsizetype MaxBodyBytes = 16 * 1024 * 1024;
    static constexpr qint64 ReadBufferBytes = 1024 * 1024;

    explicit DavSession(DavCredentials credentials, DavSessionOptions options = {});
    DavSession(const DavSession &) = delete;
    DavSession &operator=(const DavSession &) = delete;

    // Sends the request and returns the answer, whatever its status. Throws DavError for
    // what is no HTTP answer (unreachable, timeout, TLS, cancelled, a refused or looping
    // redirect) and for a password that would travel unencrypted to another machine.
    DavReply Send(DavRequest request, const BodySink &sink = {});

    // Abandons the request under way at once and every later one: each throws Cancelled.
    // Meant for the Cancel button of a progress box shown while a request waits.
    void Cancel();

private:
    struct Exchange;
    DavReply exchange(const DavRequest &request, const BodySink &sink, QByteArray &location);
    void wait(Exchange &exchange, const BodySink &sink);
    void take(Exchange &exchange, const BodySink &sink);
    static void keep(Exchange &exchange, const BodySink &sink, const QByteArray &data);
    static void giveUp(Exchange &exchange, std::exception_ptr why);
    DavError silenceError() const;
    DavError overtimeError() const;
    void checkAllowed(const QUrl &url) const;
    static QUrl redirectTarget(const DavRequest &request, int status, const QByteArray &location);
    QNetworkRequest networkRequest(const DavRequest &request) const;
    DavError networkError(const Exchange &exchange) const;

    DavCredentials m_credentials;
    DavSessionOptions m_options;
    QNetworkAccessManager m_manager;
    QNetworkReply *m_current = nullptr;
    bool m_credentialsOffered = false;
    bool m_cancelled = false;
};

// The error for an answer that is no success: its status's kind, and for 403 and 409 the
// WebDAV condition the body names (valid-sync-token, no-uid-conflict).
DavError ReplyError(const DavReply &reply);

// Where a multistatus came from (after redirects), and the sync token at its top, if any.
struct MultistatusAnswer {
    QUrl url;
    QString syncToken;
};

// A request whose body is XML and whose answer is a multistatus: each response goes to
// `onResponse` as it arrives. Throws ReplyError for a status that is no success.
MultistatusAnswer SendForMultistatus(DavSession &session, DavRequest request, const MultistatusReader::ResponseHandler &onResponse);
