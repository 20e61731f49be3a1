#pragma once

#include <QString>
#include <QUrl>
#include <stdexcept>

// What went wrong with a request to the server, in the terms the sync engine acts on.
enum class DavErrorKind {
    InvalidAddress,      // the server address typed is no http(s) address
    InsecureConnection,  // a password would travel over plain http to another machine
    Unreachable,         // no connection, or the connection broke off
    Timeout,             // the server went quiet too long, or its answer took too long
    Tls,                 // the server's certificate is not trusted
    Unauthorized,        // 401 after the credentials were offered
    Forbidden,           // 403
    NotFound,            // 404
    Conflict,            // 409
    UidConflict,         // 409 with no-uid-conflict: another card holds the same UID
    PreconditionFailed,  // 412: the card changed meanwhile, or already exists
    TooLarge,            // 413
    InsufficientStorage, // 507 on a request (quota)
    ServerError,         // 5xx
    UnexpectedStatus,    // any other status that is no success
    RedirectLoop,        // more than five redirects
    RedirectRefused,     // a redirect to another scheme or host, or from https to http
    NotXml,              // the answer cannot be read as XML
    NotMultistatus,      // XML, but no multistatus
    ValueTooLarge,       // one value of an answer beyond what is read
    AnswerTooLarge,      // an answer larger, or listing more, than is read
    NoAddressBookService,// discovery found no CardDAV service
    OutsideAddressBook,  // a request would leave the address book
    InvalidSyncToken,    // the server no longer knows the sync token
    Cancelled,           // the caller cancelled
};

// A failed request: its kind, the HTTP status when there was one, and one sentence a person
// understands. The sentence never holds a password.
class DavError : public std::runtime_error {
public:
    DavError(DavErrorKind kind, const QString &message, int status = 0);

    DavErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // The HTTP status that caused it; 0 when none came.
    int status() const { return m_status; }
    // For UidConflict: the card that already holds the UID, when the server named it.
    QUrl href() const { return m_href; }
    void setHref(const QUrl &href) { m_href = href; }

private:
    DavErrorKind m_kind;
    QString m_message;
    int m_status;
    QUrl m_href;
};

// A URL as a person is shown it: no user name, query or fragment.
QString ShownUrl(const QUrl &url);

// The error for a status that is no success, with the sentence for its kind.
DavError StatusError(int status, const QByteArray &reason, const QUrl &url);
