/*
 * Normalises a typed server address, and derives and checks URLs against an address book's
 * collection URL. An href from an answer is resolved with ResolveHref and then passed through
 * IsInside, which compares origins with SameOrigin and decoded paths with HrefKey, against
 * AsCollection of the book. The functions share no state.
 */
#include "carddav/DavHref.h"

#include "carddav/DavError.h"

#include <QCryptographicHash>
#include <QHostAddress>

#include <algorithm>

namespace {

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isDotSegment(QStringView segment)
{
    return segment == u"." || segment == u"..";
}

// A UID a server can take as a file name once percent-encoded.
bool nameable(const QString &uid)
{
    // The limit is on UTF-8 bytes, not characters.
    if (uid.isEmpty() || uid.toUtf8().size() > 200)
        return false;
    for (const QChar c : uid) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The typed address as an error may repeat it: without a login written into it, so that a
// password never shows in a message.
QString withoutLogin(const QString &typed)
{
    const qsizetype start = typed.indexOf(QLatin1String("://"));
    const qsizetype hostStart = start < 0 ? 0 : start + 3;
    const qsizetype hostEnd = typed.indexOf(u'/', hostStart);
    const qsizetype at = typed.lastIndexOf(u'@', hostEnd < 0 ? -1 : hostEnd);
    return at < hostStart ? typed : typed.left(hostStart) + typed.mid(at + 1);
}

} // namespace

QUrl ServerUrl(const QString &typed)
{
    QString text = typed.trimmed();
    // A bare host name becomes an https address.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    QUrl url(text, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !web || url.host().isEmpty())
        throw DavError(DavErrorKind::InvalidAddress,
                       QStringLiteral("\"%1\" is not a web address of a server (https://...).").arg(withoutLogin(typed.trimmed())));
    url = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // An address with no path points at the server's root.
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

bool IsLoopback(const QUrl &url)
{
    const QString host = url.host();
    // A host name that is no IP address parses as a null address and is not loopback, so only
    // "localhost" is matched by name.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool SameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

QUrl AsCollection(QUrl url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    // The path is read fully encoded and set with TolerantMode, so existing percent-encoding is
    // kept.
    if (!path.endsWith(u'/'))
        url.setPath(path + u'/', QUrl::TolerantMode);
    return url;
}

bool IsInside(const QUrl &book, const QUrl &url)
{
    if (!url.isValid() || !SameOrigin(book, url) || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return false;
    // The prefix ends in '/', so "/book2/x" is not inside "/book"; a path equal to the prefix
    // names the collection itself and is refused.
    const QString prefix = HrefKey(AsCollection(book));
    const QString path = HrefKey(url);
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return false;
    // The check runs on the decoded path, so "/book/%2E%2E/x" yields a ".." segment and is
    // refused.
    const auto segments = QStringView(path).mid(prefix.size()).split(u'/');
    return std::none_of(segments.begin(), segments.end(), isDotSegment);
}

QUrl ResolveHref(const QUrl &base, const QString &href)
{
    const QUrl relative(href.trimmed(), QUrl::StrictMode);
    // An href that cannot be parsed gives an empty QUrl, which IsInside rejects as invalid.
    return relative.isValid() ? base.resolved(relative) : QUrl();
}

QString HrefKey(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded);
}

QUrl CardUrl(const QUrl &book, const QString &uid)
{
    // A UID that fails nameable is named by its 40 hex digits of SHA-1.
    const QByteArray name = nameable(uid)
        ? QUrl::toPercentEncoding(uid)
        : QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex();
    QUrl url = AsCollection(book);
    url.setPath(url.path(QUrl::FullyEncoded) + QString::fromLatin1(name + ".vcf"), QUrl::TolerantMode);
    return url;
}
