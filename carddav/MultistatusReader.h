#pragma once

#include "carddav/BoundedXmlFeed.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>

// Namespaces of the answers, matched by URI and never by prefix: servers choose prefixes
// freely (a default namespace, "D:", "ns0:").
inline constexpr QStringView DavNs = u"DAV:";
inline constexpr QStringView CardDavNs = u"urn:ietf:params:xml:ns:carddav";

// An element inside a property, with its attributes (supported-address-data names the
// vCard versions in them).
struct DavElement {
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
};

// One property of a response, with the status of the propstat that holds it.
struct DavProperty {
    QString ns;
    QString name;
    int status = 0;
    QString text;                 // its own text: an ETag, a card, a display name, a token
    QStringList hrefs;            // the DAV:href elements anywhere inside it
    QList<DavElement> elements;   // every element inside it

    bool Has(QStringView ns, QStringView name) const;
};

// One <response>: its hrefs, its own status (when it has no propstat), its properties.
struct DavResponse {
    QStringList hrefs;
    int status = 0;
    QList<DavProperty> properties;
    // Why the response could not be read whole (a value beyond the bound); empty when it was.
    QString unreadable;

    // The property with a 2xx status; null when there is none.
    const DavProperty *Found(QStringView ns, QStringView name) const;
};

// Reads a WebDAV multistatus as it arrives, handing each response over as soon as it is
// complete, so that an answer of any size is read in bounded memory: each value, each tag
// and each response has its bound. Refuses a document type declaration, and with it every
// entity it could declare.
class MultistatusReader {
public:
    // The longest value read (a card with its photo); a longer one makes its response unreadable.
    static constexpr qsizetype MaxValueChars = 16 * 1024 * 1024;
    // The longest href or sync token read.
    static constexpr qsizetype MaxHrefChars = 8 * 1024;
    // The longest tag, comment or instruction read, attributes and all: the reader keeps the
    // namespaces of every open tag.
    static constexpr qsizetype MaxMarkupBytes = 64 * 1024;
    // The most a response keeps, in characters of its hrefs, values and elements: a card at
    // the value bound and room around it. Past it the response keeps only its first href
    // and is unreadable, however many more parts it goes on with.
    static constexpr qsizetype MaxResponseChars = MaxValueChars + 1024 * 1024;

    using ResponseHandler = std::function<void(const DavResponse &)>;
    explicit MultistatusReader(ResponseHandler handler);

    // The next piece of the answer. Throws DavError (NotXml, NotMultistatus, ValueTooLarge).
    void Add(const QByteArray &data);
    // The answer is complete. Throws DavError when it is no whole multistatus.
    void Finish();
    // The collection's sync token, when the answer carried one at its top.
    QString SyncToken() const { return m_syncToken; }

private:
    void read();
    void start();
    void end();
    void text();
    bool inProp() const;
    void append(QString &value, qsizetype bound);
    bool keep(qsizetype chars);
    void tooLarge(qsizetype bound);
    [[noreturn]] void fail(const QString &reason) const;

    ResponseHandler m_handler;
    // One byte more than a value may hold: a run cut there is too long as it stands, and is
    // never copied into a value.
    BoundedXmlFeed m_feed{MaxValueChars + 1, MaxMarkupBytes};
    QXmlStreamReader m_xml;
    QList<DavElement> m_open; // the elements open at this point, from the root, without attributes
    DavResponse m_response;
    qsizetype m_kept = 0;     // characters the response holds
    bool m_dropping = false;  // the response went beyond MaxResponseChars
    QList<DavProperty> m_propstat; // the properties of the propstat being read
    int m_propstatStatus = 0;
    QString m_text; // the text of the element being read, for the elements whose text counts
    QString m_syncToken;
    bool m_started = false;
};

// The conditions of a WebDAV error body (<error><valid-sync-token/></error>), with the hrefs
// inside them; empty when the body is none.
struct DavErrorBody {
    QList<DavElement> conditions;
    QStringList hrefs;
    bool Has(QStringView ns, QStringView name) const;
};
DavErrorBody ReadErrorBody(const QByteArray &body);

// The code of a status line ("HTTP/1.1 404 Not Found"); 0 when it has none.
int StatusCode(QStringView statusLine);

// A 2xx status: the request, or the part of an answer, succeeded.
constexpr bool IsSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}
