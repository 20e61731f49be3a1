/*
 * Writes the XML bodies of the DAV requests through one helper, document, which writes the prolog,
 * the namespace declarations and the root, then hands the writer to a callback for the content.
 * Each public function picks the root and the content. Properties are given as DavName pairs of
 * namespace and local name, so one list can mix DAV: and CardDAV names.
 */
#include "carddav/DavRequestBodies.h"

#include "carddav/MultistatusReader.h"

#include <QXmlStreamWriter>
#include <functional>

namespace {

// A document whose root is a DAV: element, with `content` written inside it.
QByteArray document(QStringView root, const std::function<void(QXmlStreamWriter &)> &content,
                     QStringView rootNs = DavNs)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the root is opened, so DAV: elements come out unprefixed and CardDAV ones as
    // "C:".
    xml.writeDefaultNamespace(DavNs.toString());
    xml.writeNamespace(CardDavNs.toString(), QStringLiteral("C"));
    xml.writeStartElement(rootNs.toString(), root.toString());
    content(xml);
    // Closes every element still open, the root included, so the callbacks need only close what
    // they open.
    xml.writeEndDocument();
    return body;
}

// Each property is asked for by an empty element of its name.
void writeProp(QXmlStreamWriter &xml, const QList<DavName> &properties)
{
    xml.writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    for (const DavName &property : properties)
        xml.writeEmptyElement(property.ns.toString(), property.name.toString());
    xml.writeEndElement();
}

// MKCOL and PROPPATCH both use this, so they set the same properties in the same set/prop block.
void writeAddressBookProperties(QXmlStreamWriter &xml, const QString &displayName)
{
    xml.writeStartElement(DavNs.toString(), QStringLiteral("set"));
    xml.writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    xml.writeStartElement(DavNs.toString(), QStringLiteral("resourcetype"));
    xml.writeEmptyElement(DavNs.toString(), QStringLiteral("collection"));
    xml.writeEmptyElement(CardDavNs.toString(), QStringLiteral("addressbook"));
    xml.writeEndElement();
    xml.writeTextElement(DavNs.toString(), QStringLiteral("displayname"), displayName);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QByteArray PropfindBody(const QList<DavName> &properties)
{
    return document(u"propfind", [&](QXmlStreamWriter &xml) { writeProp(xml, properties); });
}

QByteArray SyncCollectionBody(const QString &token)
{
    return document(u"sync-collection", [&](QXmlStreamWriter &xml) {
        // An empty token still writes the element, empty.
        xml.writeTextElement(DavNs.toString(), QStringLiteral("sync-token"), token);
        xml.writeTextElement(DavNs.toString(), QStringLiteral("sync-level"), QStringLiteral("1"));
        writeProp(xml, {{DavNs, u"getetag"}});
    });
}

QByteArray MultigetBody(const QList<QString> &hrefs)
{
    // The multiget root is in the CardDAV namespace, hence the rootNs argument; prop comes before
    // the hrefs.
    return document(
        u"addressbook-multiget",
        [&](QXmlStreamWriter &xml) {
            writeProp(xml, {{DavNs, u"getetag"}, {CardDavNs, u"address-data"}});
            for (const QString &href : hrefs)
                xml.writeTextElement(DavNs.toString(), QStringLiteral("href"), href);
        },
        CardDavNs);
}

QByteArray ExtendedMkcolBody(const QString &displayName)
{
    return document(u"mkcol", [&](QXmlStreamWriter &xml) { writeAddressBookProperties(xml, displayName); });
}

QByteArray AddressBookProppatchBody(const QString &displayName)
{
    return document(u"propertyupdate", [&](QXmlStreamWriter &xml) { writeAddressBookProperties(xml, displayName); });
}
