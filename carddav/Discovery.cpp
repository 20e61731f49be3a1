/*
 * Finds a user's CardDAV address books and makes new ones. Each discovery step is a PROPFIND sent
 * through the session with redirects allowed to any host. Discovery tries the given address and
 * /.well-known/carddav in turn. It stops at the first start that is a book itself or that leads to
 * an addressbook-home-set, either directly or through the current-user-principal, and then lists
 * those homes at depth 1. Responses pass through a Keep filter as they arrive, so only the first
 * response of a depth-0 answer, or a trimmed copy of each book of a home, stays in memory.
 * Creating a book falls back from extended MKCOL to plain MKCOL with PROPPATCH, then reads the new
 * collection back.
 */
#include "carddav/Discovery.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "carddav/DavRequestBodies.h"
#include "carddav/DavSession.h"

#include <QUuid>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The properties bookInfo reads. cutToBook drops every property not in this list, so a property
// that bookInfo starts reading must be added here as well.
const QList<DavName> BookProperties = {
    {DavNs, u"resourcetype"},
    {DavNs, u"displayname"},
    {DavNs, u"supported-report-set"},
    {CardDavNs, u"supported-address-data"},
};

// A response with its hrefs resolved against the address the answer came from.
struct Found {
    QUrl url;
    DavResponse response;
    QList<QUrl> Hrefs(QStringView ns, QStringView name) const;
};

// Each href is resolved against the address the answer came from and passed through AsCollection.
// A property that is missing, or was reported without a 2xx status, gives an empty list.
QList<QUrl> Found::Hrefs(QStringView ns, QStringView name) const
{
    QList<QUrl> urls;
    if (const DavProperty *property = response.Found(ns, name)) {
        for (const QString &href : property->hrefs)
            urls.append(AsCollection(ResolveHref(url, href)));
    }
    return urls;
}

// Whether a response of an answer is kept, given how many are kept so far; it may be cut
// down first. Discovery keeps little of an answer, however long it goes on.
using Keep = std::function<bool(DavResponse &response, qsizetype kept)>;

// The default Keep for depth-0 requests: the first response is kept, and any further ones the
// server sends are dropped.
bool firstOnly(DavResponse &, qsizetype kept)
{
    return kept == 0;
}

// The handler copies each response so the Keep can cut it before it is stored. Hrefs are resolved
// only once the whole answer is in, against answer.url, the address after redirects, so relative
// hrefs point to where the server really answered. A response is left out when resolving its first
// href gives an invalid URL. A status that is no success, and an exception thrown by the Keep,
// both come out of here.
QList<Found> propfind(DavSession &session, const QUrl &url, const QByteArray &depth, const QList<DavName> &properties,
                      const Keep &keep = firstOnly)
{
    QList<DavResponse> responses;
    const MultistatusAnswer answer = SendForMultistatus(
        session, {"PROPFIND", url, PropfindBody(properties), {}, {{"Depth", depth}}, RedirectScope::AnyHost},
        [&](const DavResponse &response) {
            DavResponse kept = response;
            if (keep(kept, responses.size()))
                responses.append(std::move(kept));
        });
    QList<Found> found;
    for (const DavResponse &response : responses) {
        const QUrl href = ResolveHref(answer.url, response.hrefs.value(0));
        if (href.isValid())
            found.append({href, response});
    }
    return found;
}

// True only when resourcetype came with a 2xx status and holds a CardDAV addressbook element.
bool isAddressBook(const DavResponse &response)
{
    const DavProperty *type = response.Found(DavNs, u"resourcetype");
    return type && type->Has(CardDavNs, u"addressbook");
}

// Counts address-data-type or content-type elements in the CardDAV namespace whose content-type
// attribute is absent or text/vcard. A missing version attribute counts as "3.0". For example,
// <address-data-type content-type="text/vcard" version="4.0"/> gives "4.0", and a bare
// <address-data-type/> gives "3.0". A missing property gives an empty list.
QStringList vcardVersions(const DavResponse &response)
{
    QStringList versions;
    const DavProperty *data = response.Found(CardDavNs, u"supported-address-data");
    for (const DavElement &element : data ? data->elements : QList<DavElement>()) {
        const QStringView type = element.attributes.value(QLatin1String("content-type"));
        // Xandikos names the element "content-type".
        const bool dataType = element.name == u"address-data-type" || element.name == u"content-type";
        if (element.ns == CardDavNs && dataType && (type.isEmpty() || type == u"text/vcard")) {
            const QStringView version = element.attributes.value(QLatin1String("version"));
            versions.append(version.isEmpty() ? QStringLiteral("3.0") : version.toString());
        }
    }
    return versions;
}

// When the displayname is missing or only whitespace, the name comes from the path. For
// /dav/books/family/, splitting on '/' gives "", "dav", "books", "family", "", and section -2
// picks "family".
AddressBookInfo bookInfo(const Found &found)
{
    AddressBookInfo book{AsCollection(found.url), {}, false, vcardVersions(found.response)};
    const DavProperty *name = found.response.Found(DavNs, u"displayname");
    book.displayName = name ? name->text.trimmed() : QString();
    if (book.displayName.isEmpty())
        book.displayName = book.url.path(QUrl::FullyDecoded).section(u'/', -2, -2);
    const DavProperty *reports = found.response.Found(DavNs, u"supported-report-set");
    book.syncCollection = reports && reports->Has(DavNs, u"sync-collection");
    return book;
}

// The answer about a place discovery starts from; none when the server has nothing to say
// there. Wrong credentials, an unreachable server and a bad certificate end discovery.
std::optional<Found> context(DavSession &session, const QUrl &url)
{
    // The book properties are asked for together with the two discovery properties, so a start
    // address that is itself a book is recognised without another request.
    QList<DavName> properties = BookProperties;
    properties.append({{DavNs, u"current-user-principal"}, {CardDavNs, u"addressbook-home-set"}});
    try {
        const QList<Found> found = propfind(session, url, "0", properties);
        return found.isEmpty() ? std::nullopt : std::optional<Found>(found.first());
    } catch (const DavError &error) {
        // These kinds only say that nothing useful is at this address, so the caller goes on to
        // its next start. Every other kind is rethrown and ends the whole discovery.
        switch (error.kind()) {
        case DavErrorKind::NotFound:
        case DavErrorKind::Forbidden:
        case DavErrorKind::UnexpectedStatus:
        case DavErrorKind::ServerError:
        case DavErrorKind::NotXml:
        case DavErrorKind::NotMultistatus:
            return std::nullopt;
        default:
            throw;
        }
    }
}

// Only the first response's addressbook-home-set counts. An empty answer gives no homes, and
// DiscoverAddressBooks then moves on.
QList<QUrl> homesOf(DavSession &session, const QUrl &principal)
{
    const QList<Found> found = propfind(session, principal, "0", {{CardDavNs, u"addressbook-home-set"}});
    return found.isEmpty() ? QList<QUrl>() : found.first().Hrefs(CardDavNs, u"addressbook-home-set");
}

// Whether bookInfo reads an element of an address book's properties: its type, its reports
// and its vCard versions; small enough to keep.
bool readByBookInfo(const DavElement &element)
{
    // An element is kept only when its name is one that isAddressBook or bookInfo looks for, and
    // its attribute names and values add up to at most 256 characters. The namespace is not
    // compared here; vcardVersions checks it later.
    constexpr qsizetype MaxAttributeChars = 256;
    static const QStringList names = {QStringLiteral("addressbook"), QStringLiteral("sync-collection"),
                                      QStringLiteral("address-data-type"), QStringLiteral("content-type")};
    qsizetype chars = 0;
    for (const QXmlStreamAttribute &attribute : element.attributes)
        chars += attribute.name().size() + attribute.value().size();
    return chars <= MaxAttributeChars && names.contains(element.name);
}

// An address book's response cut to what bookInfo reads, so that a home of many books keeps
// little of each.
void cutToBook(DavResponse &response)
{
    // Keeps the first href and at most 16 of the asked properties. Each keeps its status, so Found
    // still works, has its text cut to 256 characters, loses its hrefs and keeps at most 16
    // elements.
    constexpr qsizetype MaxProperties = 16;
    constexpr qsizetype MaxTextChars = 256;
    constexpr qsizetype MaxElements = 16;
    response.hrefs = response.hrefs.mid(0, 1);
    QList<DavProperty> properties;
    for (const DavProperty &property : std::as_const(response.properties)) {
        const bool asked = std::any_of(BookProperties.begin(), BookProperties.end(), [&](const DavName &name) {
            return property.ns == name.ns && property.name == name.name;
        });
        if (!asked || properties.size() == MaxProperties)
            continue;
        QList<DavElement> elements;
        for (const DavElement &element : property.elements) {
            if (elements.size() < MaxElements && readByBookInfo(element))
                elements.append(element);
        }
        properties.append({property.ns, property.name, property.status, property.text.left(MaxTextChars), {}, elements});
    }
    response.properties = properties;
}

// Responses that are no book, such as the home itself, are dropped without being counted. When 500
// books are already kept and a 501st arrives, this throws, which abandons the whole answer rather
// than returning part of the list.
bool addressBookKept(DavResponse &response, qsizetype kept)
{
    constexpr qsizetype MaxBooks = 500;
    if (!isAddressBook(response))
        return false;
    if (kept == MaxBooks)
        throw DavError(DavErrorKind::AnswerTooLarge,
                       QStringLiteral("The server lists more than %1 address books.").arg(MaxBooks));
    cutToBook(response);
    return true;
}

QList<AddressBookInfo> booksIn(DavSession &session, const QList<QUrl> &homes)
{
    QList<AddressBookInfo> books;
    for (const QUrl &home : homes) {
        // A book counts only when its resolved address lies inside the home it was listed under.
        // Books from all homes are gathered into one list.
        for (const Found &found : propfind(session, home, "1", BookProperties, addressBookKept)) {
            if (isAddressBook(found.response) && IsInside(home, found.url))
                books.append(bookInfo(found));
        }
    }
    return books;
}

bool refusesExtendedMkcol(int status)
{
    // The statuses taken to mean that the server does not take an extended MKCOL body.
    return status == 400 || status == 405 || status == 415 || status == 501;
}

} // namespace

DiscoveryResult DiscoverAddressBooks(DavSession &session, const QUrl &server)
{
    const QUrl wellKnown = server.resolved(QUrl(QStringLiteral("/.well-known/carddav")));
    const bool bareHost = server.path() == QLatin1String("/");
    for (const QUrl &start : {bareHost ? wellKnown : server, bareHost ? server : wellKnown}) {
        const std::optional<Found> found = context(session, start);
        if (!found)
            continue;
        if (isAddressBook(found->response))
            return {QUrl(), {bookInfo(*found)}};
        // The start's own addressbook-home-set comes first; the principal is asked only when there
        // is none, and only the first principal. Books are listed from every home, but only the
        // first home is returned as the place for new books.
        QList<QUrl> homes = found->Hrefs(CardDavNs, u"addressbook-home-set");
        const QList<QUrl> principals = found->Hrefs(DavNs, u"current-user-principal");
        if (homes.isEmpty() && !principals.isEmpty())
            homes = homesOf(session, principals.first());
        if (!homes.isEmpty())
            return {homes.first(), booksIn(session, homes)};
    }
    throw DavError(DavErrorKind::NoAddressBookService,
                   QStringLiteral("No CardDAV address books were found at %1.").arg(ShownUrl(server)));
}

AddressBookInfo CreateAddressBook(DavSession &session, const QUrl &home, const QString &displayName)
{
    // The new collection's name is a random UUID with a trailing slash, placed inside the home, so
    // it does not depend on the display name.
    const QUrl url = AsCollection(home).resolved(QUrl(QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/'));
    const QByteArray xml = QByteArrayLiteral("application/xml; charset=utf-8");
    DavReply reply = session.Send({"MKCOL", url, ExtendedMkcolBody(displayName), xml, {}});
    // When the server refuses the extended body, a plain MKCOL is tried. If it succeeds, PROPPATCH
    // sets the name and type; its responses are ignored, but a failing status throws. If the plain
    // MKCOL also fails, the error below reports its reply.
    if (refusesExtendedMkcol(reply.status)) {
        reply = session.Send({"MKCOL", url, {}, {}, {}});
        if (reply.Succeeded())
            SendForMultistatus(session, {"PROPPATCH", url, AddressBookProppatchBody(displayName), {}, {}},
                               [](const DavResponse &) {});
    }
    if (!reply.Succeeded())
        throw ReplyError(reply);
    // The collection is read back, and one the server did not make an address book is reported as
    // NoAddressBookService.
    const QList<Found> found = propfind(session, url, "0", BookProperties);
    if (found.isEmpty() || !isAddressBook(found.first().response))
        throw DavError(DavErrorKind::NoAddressBookService,
                       QStringLiteral("The server made no address book at %1.").arg(ShownUrl(url)));
    return bookInfo(found.first());
}
