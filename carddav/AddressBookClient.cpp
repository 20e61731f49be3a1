/*
 * Carries out the CardDAV operations of one address book over a DavSession: sync-collection and
 * multiget REPORTs, a Depth 1 PROPFIND, GET, and conditional PUT and DELETE. Multistatus answers
 * reach a callback response by response; each href is resolved against the book, whose own entry
 * yields the token or truncation, an href outside it counts as stray, and an entry that failed is
 * skipped with its reason. Each request URL passes inside() first.
 */
#include "carddav/AddressBookClient.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "carddav/DavRequestBodies.h"
#include "carddav/DavSession.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace {

const QByteArray VCardType = QByteArrayLiteral("text/vcard; charset=utf-8");

QString statusReason(int status)
{
    return QStringLiteral("the server answered %1 for it").arg(status);
}

bool isVCardType(const QString &contentType)
{
    // Only the media type before the first semicolon counts, in lower case: "Text/VCard;
    // charset=utf-8" gives "text/vcard" and passes, and the older text/x-vcard passes too.
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    return type == QLatin1String("text/vcard") || type == QLatin1String("text/x-vcard");
}

// Whether the response was read whole; one that was not is skipped, with the reason.
bool readable(const QString &href, const DavResponse &response, QList<SkippedEntry> &skipped)
{
    if (response.unreadable.isEmpty())
        return true;
    skipped.append({href, response.unreadable});
    return false;
}

// A listing that goes on beyond the bound is given up before its cards fill the memory.
void checkRoom(qsizetype entries)
{
    // Called before each further entry with the number kept so far, cards and skipped together;
    // stray entries do not count. With 100000 kept, the next entry throws.
    if (entries >= AddressBookClient::MaxEntries)
        throw DavError(DavErrorKind::AnswerTooLarge,
                       QStringLiteral("The server lists more than %1 cards in the address book, more than Pelmora "
                                      "synchronizes.")
                           .arg(QLocale(QLocale::English).toString(AddressBookClient::MaxEntries)));
}

} // namespace

void StrayEntries::Add(SkippedEntry entry)
{
    // Every entry raises count but only the first five are kept: a seventh stray adds one to count
    // and nothing to examples.
    if (examples.size() < MaxExamples)
        examples.append(std::move(entry));
    ++count;
}

QString UsableEtag(QStringView text)
{
    const QStringView etag = text.trimmed();
    // After trimming, each character must lie strictly between space and DEL: W/"a 1" holds a
    // space and gives an empty string, as an empty text does.
    const bool printable = std::all_of(etag.begin(), etag.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    return printable ? etag.toString() : QString();
}

AddressBookClient::AddressBookClient(DavSession &session, const QUrl &addressBook)
    : m_session(session), m_book(AsCollection(addressBook))
{
}

QUrl AddressBookClient::NewCardUrl(const QString &uid) const
{
    return CardUrl(m_book, uid);
}

Changes AddressBookClient::ChangesSince(const QString &token)
{
    try {
        // A 500 on a non-empty token becomes InvalidSyncToken only when the same request from the
        // start then succeeds; every other failure is passed on as it was.
        return changesSince(token);
    } catch (const DavError &error) {
        // Some servers (Xandikos) fail with 500 on a token they do not know instead of 403.
        if (error.kind() != DavErrorKind::ServerError || error.status() != 500 || token.isEmpty() || !tokenIsRefused())
            throw;
        throw DavError(DavErrorKind::InvalidSyncToken,
                       QStringLiteral("The server no longer knows how far the last synchronization went."), error.status());
    }
}

Changes AddressBookClient::changesSince(const QString &token)
{
    Changes changes;
    const auto onResponse = [&](const DavResponse &response) {
        // The book's own entry only tells, by 507, whether the answer was cut short; every other
        // entry counts toward MaxEntries before it is resolved.
        const QString href = response.hrefs.value(0);
        if (isBook(resolve(href))) {
            changes.truncated = changes.truncated || response.status == 507;
            return;
        }
        checkRoom(changes.changed.size() + changes.removed.size() + changes.skipped.size());
        const QUrl card = cardOf(href, changes.stray);
        if (!card.isValid() || !readable(href, response, changes.skipped))
            return;
        // 404 means removed; status 0 or any 2xx means new or changed; any other status is skipped
        // with the status as its reason.
        if (response.status == 404) {
            changes.removed.append(card);
        } else if (response.status != 0 && (response.status < 200 || response.status > 299)) {
            changes.skipped.append({href, statusReason(response.status)});
        } else {
            const DavProperty *etag = response.Found(DavNs, u"getetag");
            // A change without a usable ETag is kept with an empty one, which knownVersion later
            // refuses.
            changes.changed.append({card, etag ? UsableEtag(etag->text) : QString()});
        }
    };
    // The sync token is read from the answer only after every response was handled, also when the
    // answer was truncated.
    changes.token = SendForMultistatus(
        m_session, {"REPORT", m_book, SyncCollectionBody(token), {}, {{"Depth", "0"}}}, onResponse).syncToken;
    return changes;
}

// Whether the server, failing on a token, answers the same question from the start: then
// it is the token it failed on.
bool AddressBookClient::tokenIsRefused()
{
    try {
        SendForMultistatus(m_session, {"REPORT", m_book, SyncCollectionBody(QString()), {}, {{"Depth", "0"}}},
                           [](const DavResponse &) {});
        return true;
    } catch (const DavError &error) {
        // A cancelled sync is passed on rather than read as a server that fails on every request.
        if (error.kind() == DavErrorKind::Cancelled)
            throw;
        return false;
    }
}

Listing AddressBookClient::List()
{
    Listing listing;
    const auto onResponse = [&](const DavResponse &response) {
        const QString href = response.hrefs.value(0);
        if (isBook(resolve(href))) {
            const DavProperty *token = response.Found(DavNs, u"sync-token");
            listing.token = token ? token->text.trimmed() : QString();
            return;
        }
        checkRoom(listing.cards.size() + listing.skipped.size());
        const QUrl card = cardOf(href, listing.stray);
        if (!card.isValid() || !readable(href, response, listing.skipped))
            return;
        const DavProperty *type = response.Found(DavNs, u"getcontenttype");
        const DavProperty *resourceType = response.Found(DavNs, u"resourcetype");
        // A collection inside the book (some servers keep one for their own use) holds no
        // card: nothing to take and nothing to tell, so that a sync is not held on it.
        if (resourceType && resourceType->Has(DavNs, u"collection"))
            return;
        // A content type that is given and is not a vCard is skipped; a missing one is taken as a
        // card, with its ETag if any.
        if (type && !isVCardType(type->text))
            listing.skipped.append({href, QStringLiteral("it is no vCard but %1").arg(type->text.trimmed())});
        else if (const DavProperty *etag = response.Found(DavNs, u"getetag"))
            listing.cards.append({card, UsableEtag(etag->text)});
        else
            listing.cards.append({card, QString()});
    };
    const QByteArray body = PropfindBody({{DavNs, u"getetag"}, {DavNs, u"getcontenttype"}, {DavNs, u"resourcetype"},
                                          {DavNs, u"sync-token"}});
    SendForMultistatus(m_session, {"PROPFIND", m_book, body, {}, {{"Depth", "1"}}}, onResponse);
    return listing;
}

FetchResult AddressBookClient::Fetch(const QList<QUrl> &cards, const std::function<void(const FetchedCard &)> &onCard)
{
    FetchResult result;
    QHash<QString, QUrl> asked;
    QList<QString> hrefs;
    for (const QUrl &card : cards) {
        // inside() throws for a card outside the book before any request is sent; the key maps to
        // the caller's URL, so a card named twice is asked once.
        if (!asked.contains(HrefKey(inside(card)))) {
            asked.insert(HrefKey(card), card);
            hrefs.append(card.path(QUrl::FullyEncoded));
        }
    }
    if (hrefs.isEmpty())
        return result;
    const auto onResponse = [&](const DavResponse &response) {
        const DavProperty *data = response.Found(CardDavNs, u"address-data");
        const DavProperty *etag = response.Found(DavNs, u"getetag");
        const QByteArray vcard = data ? data->text.toUtf8() : QByteArray();
        // A response may name several hrefs; each found is erased from asked, so a second answer
        // for it counts as stray and what remains is unanswered.
        for (const QString &href : response.hrefs) {
            const QUrl url = cardOf(href, result.stray);
            const auto it = url.isValid() ? asked.find(HrefKey(url)) : asked.end();
            if (url.isValid() && it == asked.end())
                result.stray.Add({href, QStringLiteral("it was not asked for")});
            if (it == asked.end())
                continue;
            const QUrl card = it.value();
            asked.erase(it);
            if (!readable(href, response, result.skipped))
                continue;
            if (response.status == 404)
                result.gone.append(card);
            else if (data)
                onCard({card, etag ? UsableEtag(etag->text) : QString(), vcard});
            else
                result.skipped.append({href, response.status ? statusReason(response.status)
                                                             : QStringLiteral("it came without its card")});
        }
    };
    SendForMultistatus(m_session, {"REPORT", m_book, MultigetBody(hrefs), {}, {}}, onResponse);
    // Walking the caller's list keeps its order; remove gives 0 for a key already taken out, so a
    // card named twice is listed once.
    for (const QUrl &card : cards) {
        if (asked.remove(HrefKey(card)))
            result.unanswered.append(card);
    }
    return result;
}

FetchedCard AddressBookClient::Get(const QUrl &card)
{
    const DavReply reply = m_session.Send({"GET", inside(card), {}, {}, {{"Accept", "text/vcard"}}});
    if (!reply.Succeeded())
        throw ReplyError(reply);
    // The ETag header is read as Latin-1 and passed through UsableEtag, so one that cannot be sent
    // back comes back empty.
    return {card, UsableEtag(QString::fromLatin1(reply.etag)), reply.body};
}

WriteResult AddressBookClient::Create(const QUrl &card, const QByteArray &vcard)
{
    return put(card, vcard, {"If-None-Match", "*"});
}

WriteResult AddressBookClient::Update(const QUrl &card, const QString &etag, const QByteArray &vcard)
{
    // knownVersion runs before any request is made: without a usable ETag nothing is sent.
    return put(card, vcard, {"If-Match", knownVersion(card, etag)});
}

bool AddressBookClient::Remove(const QUrl &card, const QString &etag)
{
    const QByteArray version = knownVersion(card, etag);
    const DavReply reply = m_session.Send({"DELETE", inside(card), {}, {}, {{"If-Match", version}}});
    // 404 is checked before success, so deleting a card that is already gone returns false instead
    // of throwing.
    if (reply.status == 404)
        return false;
    if (!reply.Succeeded())
        throw ReplyError(reply);
    return true;
}

WriteResult AddressBookClient::put(const QUrl &card, const QByteArray &vcard, std::pair<QByteArray, QByteArray> condition)
{
    const DavReply reply = m_session.Send({"PUT", inside(card), vcard, VCardType, {std::move(condition)}});
    if (!reply.Succeeded())
        throw ReplyError(reply);
    return {reply.status, UsableEtag(QString::fromLatin1(reply.etag))};
}

// The ETag a change is made against. Without one a change would overwrite whatever the
// server holds, so it is refused as if the card had changed: the caller fetches it first.
QByteArray AddressBookClient::knownVersion(const QUrl &card, const QString &etag) const
{
    // Cleaned once more: white space around it is trimmed before sending, and one with a control
    // or non-ASCII character is refused.
    const QString usable = UsableEtag(etag);
    if (usable.isEmpty())
        throw DavError(DavErrorKind::PreconditionFailed,
                       QStringLiteral("Pelmora knows no version of %1 to change it against.").arg(ShownUrl(card)));
    return usable.toLatin1();
}

const QUrl &AddressBookClient::inside(const QUrl &url) const
{
    if (!IsInside(m_book, url))
        throw DavError(DavErrorKind::OutsideAddressBook,
                       QStringLiteral("Pelmora sends no request to %1, which lies outside the address book %2.")
                           .arg(ShownUrl(url), ShownUrl(m_book)));
    return url;
}

QUrl AddressBookClient::resolve(const QString &href) const
{
    return ResolveHref(m_book, href);
}

bool AddressBookClient::isBook(const QUrl &url) const
{
    return url.isValid() && SameOrigin(url, m_book) && HrefKey(AsCollection(url)) == HrefKey(m_book);
}

// The card an href names; an invalid URL when it names the address book itself or lies
// outside it (a stray entry).
QUrl AddressBookClient::cardOf(const QString &href, StrayEntries &stray) const
{
    const QUrl url = resolve(href);
    // The book is checked first, so its own entry is neither a card nor a stray one.
    if (isBook(url))
        return QUrl();
    if (IsInside(m_book, url))
        return url;
    stray.Add({href, QStringLiteral("it lies outside the address book")});
    return QUrl();
}
