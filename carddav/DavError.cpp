/*
 * Builds the errors the sync engine acts on, and turns an HTTP status that is no success into one
 * with a sentence a person can read. StatusError maps the statuses that carry their own kind,
 * sends any other 5xx to ServerError and everything else to UnexpectedStatus. ShownUrl keeps the
 * user name, query and fragment out of every message that names a URL.
 */
#include "carddav/DavError.h"

// The same text goes to std::runtime_error, so what() reads like message().
DavError::DavError(DavErrorKind kind, const QString &message, int status)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_status(status)
{
}

QString ShownUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

namespace {

QString statusText(int status, const QByteArray &reason)
{
    // Yields "503 Service Unavailable", or just "503" when the server gave no reason phrase.
    return reason.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(QString::fromLatin1(reason));
}

} // namespace

DavError StatusError(int status, const QByteArray &reason, const QUrl &url)
{
    switch (status) {
    case 401:
        return DavError(DavErrorKind::Unauthorized, QStringLiteral("The user name or password was not accepted."), status);
    case 403:
        return DavError(DavErrorKind::Forbidden, QStringLiteral("The server refused access to %1.").arg(ShownUrl(url)), status);
    case 404:
        return DavError(DavErrorKind::NotFound, QStringLiteral("The server has nothing at %1.").arg(ShownUrl(url)), status);
    case 409:
        return DavError(DavErrorKind::Conflict,
                        QStringLiteral("The server refused the change to %1 as a conflict.").arg(ShownUrl(url)), status);
    case 412:
        return DavError(DavErrorKind::PreconditionFailed,
                        QStringLiteral("The server's copy of %1 was changed meanwhile.").arg(ShownUrl(url)), status);
    case 413:
        return DavError(DavErrorKind::TooLarge, QStringLiteral("The server refused %1 as too large.").arg(ShownUrl(url)), status);
    case 507:
        return DavError(DavErrorKind::InsufficientStorage,
                        QStringLiteral("The server has no room left for this account."), status);
    default:
        break;
    }
    // Reached only by statuses the switch does not name: 502, for example, becomes ServerError,
    // while 400 becomes UnexpectedStatus.
    if (status >= 500)
        return DavError(DavErrorKind::ServerError,
                        QStringLiteral("The server failed with an error of its own (%1).").arg(statusText(status, reason)),
                        status);
    return DavError(DavErrorKind::UnexpectedStatus,
                    QStringLiteral("The server answered %1 for %2.").arg(statusText(status, reason), ShownUrl(url)), status);
}
