/*
 * Parses WebDAV multistatus answers as they arrive. Each piece passes through a BoundedXmlFeed
 * into a QXmlStreamReader, and read() dispatches its events to start, end and text. m_open mirrors
 * the path of open elements from the root, and the Depth positions let each handler tell whether
 * it is inside a response, a propstat or a property. A propstat's properties gather in m_propstat
 * and receive its status when it closes; a response goes to the handler when it closes, and its
 * state is reset. keep counts what one response holds and drops it past the bound. ReadErrorBody
 * separately reads whole DAV:error bodies.
 */
#include "carddav/MultistatusReader.h"

#include "carddav/DavError.h"

#include <algorithm>

namespace {

// Deeper than any answer of a CardDAV server nests; a deeper one is refused before it grows.
constexpr qsizetype MaxDepth = 64;

// Where each part of a multistatus lies, counted from the root element at 1.
enum Depth : qsizetype { Root = 1, TopChild = 2, ResponseChild = 3, PropstatChild = 4, Property = 5 };

bool is(const DavElement &element, QStringView ns, QStringView name)
{
    return element.ns == ns && element.name == name;
}

bool hasElement(const QList<DavElement> &elements, QStringView ns, QStringView name)
{
    return std::any_of(elements.begin(), elements.end(), [&](const DavElement &e) { return is(e, ns, name); });
}

// What a part of a response kept costs beside its characters: the string's and the list's
// own bookkeeping, counted as characters.
constexpr qsizetype PartOverhead = 32;

// Counts the element's namespace and name, plus each attribute's namespace, qualified name and
// value and a PartOverhead for that attribute; keep then adds one more PartOverhead for the
// element. For example, an element with namespace "DAV:" and name "href" and no attributes gives
// 8, which keep counts as 40.
qsizetype keptChars(const DavElement &element)
{
    qsizetype chars = element.ns.size() + element.name.size();
    for (const QXmlStreamAttribute &attribute : element.attributes)
        chars += attribute.namespaceUri().size() + attribute.qualifiedName().size() + attribute.value().size() + PartOverhead;
    return chars;
}

} // namespace

bool DavProperty::Has(QStringView elementNs, QStringView elementName) const
{
    return hasElement(elements, elementNs, elementName);
}

// Returns the first matching property with a 2xx status. The same property reported in a 404
// propstat is passed over.
const DavProperty *DavResponse::Found(QStringView ns, QStringView name) const
{
    for (const DavProperty &property : properties) {
        if (property.ns == ns && property.name == name && IsSuccessStatus(property.status))
            return &property;
    }
    return nullptr;
}

int StatusCode(QStringView statusLine)
{
    // "HTTP/1.1 404 Not Found" splits into "HTTP/1.1", "404", "Not", "Found", giving 404. A single
    // word, or a second part that is not a number, gives 0.
    const auto parts = statusLine.trimmed().split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

MultistatusReader::MultistatusReader(ResponseHandler handler)
    : m_handler(std::move(handler))
{
}

void MultistatusReader::Add(const QByteArray &data)
{
    // The feed bounds runs of text and markup before the reader sees them. read() then consumes
    // what can be parsed, and an incomplete tail waits for the next Add.
    m_xml.addData(m_feed.Pass(data));
    read();
}

void MultistatusReader::Finish()
{
    // m_started is set only once a DAV:multistatus root has been seen, so an empty body is refused
    // here.
    if (!m_started)
        throw DavError(DavErrorKind::NotMultistatus, QStringLiteral("The server's answer holds no WebDAV results."));
    // An answer that has not reached its end, or still has elements open, was cut short.
    if (!m_xml.atEnd() || !m_open.isEmpty())
        fail(QStringLiteral("it ended before it was complete"));
}

void MultistatusReader::read()
{
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            start();
            break;
        case QXmlStreamReader::EndElement:
            end();
            break;
        case QXmlStreamReader::Characters:
            text();
            break;
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("it declares a document type"));
        case QXmlStreamReader::Invalid:
            // A premature end only means the data so far is a valid prefix; the reader carries on
            // when more is added.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return; // the rest is still to come
            fail(m_xml.errorString());
        default:
            break;
        }
    }
}

void MultistatusReader::start()
{
    // Checked before the element is pushed, so no more than MaxDepth elements are ever open.
    if (m_open.size() >= MaxDepth)
        fail(QStringLiteral("it nests deeper than %1 elements").arg(MaxDepth));
    DavElement element{m_xml.namespaceUri().toString(), m_xml.name().toString(), {}};
    const qsizetype depth = m_open.size() + 1;
    // An element in CutMarkNs is handled as a value beyond MaxValueChars. It is still pushed so
    // that its end tag pops the matching entry and the depths stay in step.
    if (element.ns == CutMarkNs) {
        tooLarge(MaxValueChars);
        m_open.append(std::move(element));
        return;
    }
    if (depth == Root && !is(element, DavNs, u"multistatus"))
        throw DavError(DavErrorKind::NotMultistatus,
                       QStringLiteral("The server's answer is no list of WebDAV results (it is a <%1>).").arg(element.name));
    m_started = true;
    // keep is evaluated first for every element inside a property, so nested elements also count
    // toward the response's bound. At depth 5 the element is the property itself and starts a new
    // entry; deeper ones become elements of the last property. When keep has just given out,
    // m_dropping is set and neither branch stores anything.
    if (depth >= Property && inProp()) {
        DavElement inside{element.ns, element.name, m_xml.attributes()};
        if (keep(keptChars(inside)) && depth == Property)
            m_propstat.append(DavProperty{element.ns, element.name, 0, {}, {}, {}});
        else if (!m_dropping)
            m_propstat.last().elements.append(std::move(inside));
    }
    // Cleared so that text before a child element does not join the parent's collected text.
    m_text.clear();
    m_open.append(std::move(element));
}

void MultistatusReader::end()
{
    const DavElement element = m_open.takeLast();
    // The depth of the element just closed: the popped entry plus what remains open.
    const qsizetype depth = m_open.size() + 1;
    const bool inResponse = depth > TopChild && is(m_open[TopChild - 1], DavNs, u"response");
    const QString value = m_text.trimmed();
    if (depth == TopChild && is(element, DavNs, u"sync-token")) {
        m_syncToken = value;
    } else if (depth == TopChild && is(element, DavNs, u"response")) {
        // The whole response goes to the handler, and its counters are reset so the next response
        // has its own bound.
        m_handler(m_response);
        m_response = DavResponse();
        m_kept = 0;
        m_dropping = false;
    } else if (inResponse && depth == ResponseChild && is(element, DavNs, u"href")) {
        // The first href names the response even when it is unreadable.
        if (m_response.hrefs.isEmpty() || keep(value.size()))
            m_response.hrefs.append(value);
    } else if (inResponse && depth == ResponseChild && is(element, DavNs, u"status")) {
        // The response's own status, used when it has no propstat.
        m_response.status = StatusCode(value);
    } else if (inResponse && depth == ResponseChild && is(element, DavNs, u"propstat")) {
        // A propstat's status comes after its prop, so it is stamped on the properties only when
        // the propstat closes.
        for (DavProperty &property : m_propstat)
            property.status = m_propstatStatus;
        m_response.properties.append(std::move(m_propstat));
        m_propstat.clear();
        m_propstatStatus = 0;
    } else if (inResponse && depth == PropstatChild && is(m_open[ResponseChild - 1], DavNs, u"propstat")
               && is(element, DavNs, u"status")) {
        m_propstatStatus = StatusCode(value);
    } else if (depth > Property && inProp() && is(element, DavNs, u"href") && keep(value.size())) {
        // Hrefs nested anywhere below a property's own level are collected on the last property
        // while keep allows.
        m_propstat.last().hrefs.append(value);
    }
    m_text.clear();
}

// Whether the open elements lie inside a property: multistatus, response, propstat, prop.
bool MultistatusReader::inProp() const
{
    // Needs at least four open elements: multistatus, response, propstat and prop.
    return m_open.size() >= Property - 1 && is(m_open[TopChild - 1], DavNs, u"response")
        && is(m_open[ResponseChild - 1], DavNs, u"propstat") && is(m_open[PropstatChild - 1], DavNs, u"prop");
}

// Keeps the text of the elements whose text counts: a property's own value, and the hrefs,
// statuses and tokens around it.
void MultistatusReader::text()
{
    // At the property's own level, text goes to its value under keep and the MaxValueChars bound.
    // At other depths from 2 down, it goes to m_text under MaxHrefChars, where end() reads hrefs,
    // statuses and tokens. Text directly under the root is ignored.
    const qsizetype depth = m_open.size();
    if (depth == Property && inProp()) {
        if (keep(m_xml.text().size()))
            append(m_propstat.last().text, MaxValueChars);
    } else if (depth >= TopChild) {
        append(m_text, MaxHrefChars);
    }
}

// Counts what the response keeps. Past MaxResponseChars it drops what it holds and keeps
// nothing more, and tells why it is unreadable.
bool MultistatusReader::keep(qsizetype chars)
{
    // The bound is MaxResponseChars, 17,825,792 characters, and each part costs its characters
    // plus 32. Once past it, the reader stays in dropping mode until the response closes.
    if (m_dropping)
        return false;
    m_kept += chars + PartOverhead;
    if (m_kept <= MaxResponseChars)
        return true;
    m_dropping = true;
    m_response.hrefs = m_response.hrefs.mid(0, 1);
    m_propstat.clear();
    m_response.properties.clear();
    m_response.unreadable = QStringLiteral("it holds more than %1 characters").arg(MaxResponseChars);
    return false;
}

void MultistatusReader::append(QString &value, qsizetype bound)
{
    const QStringView more = m_xml.text();
    // A run that would take the value past its bound clears the value instead of cutting it. For
    // example, an href holding 8,000 characters that receives 300 more exceeds 8,192 and is
    // emptied.
    if (value.size() + more.size() <= bound) {
        value.append(more);
        return;
    }
    value.clear();
    tooLarge(bound);
}

// A value beyond the bound makes its response unreadable; outside a response, the answer.
void MultistatusReader::tooLarge(qsizetype bound)
{
    // Outside a response, for example an overlong sync token at the top, the whole answer fails.
    // Inside one, the property's text is cleared and the response is marked unreadable.
    const bool inResponse = m_open.size() > TopChild && is(m_open[TopChild - 1], DavNs, u"response");
    if (!inResponse)
        throw DavError(DavErrorKind::ValueTooLarge,
                       QStringLiteral("The server's answer holds a value longer than %1 characters.").arg(bound));
    if (m_open.size() >= Property && inProp() && !m_dropping)
        m_propstat.last().text.clear();
    m_response.unreadable = QStringLiteral("it holds a value longer than %1 characters").arg(bound);
}

void MultistatusReader::fail(const QString &reason) const
{
    // Always throws NotXml with the reader's current line.
    throw DavError(DavErrorKind::NotXml,
                   QStringLiteral("The server's answer is no XML that can be read: %1 (line %2).")
                       .arg(reason)
                       .arg(m_xml.lineNumber()));
}

bool DavErrorBody::Has(QStringView ns, QStringView name) const
{
    return hasElement(conditions, ns, name);
}

DavErrorBody ReadErrorBody(const QByteArray &body)
{
    // Reads a complete body in one pass. It stops at a DTD or at any XML error, keeping what was
    // read so far. A root other than DAV:error, or an empty body, gives an empty result. Elements
    // at depth 2 are the conditions, and DAV:href text anywhere deeper is gathered; appending
    // stops once an href reaches MaxHrefChars.
    DavErrorBody result;
    QXmlStreamReader xml(body);
    int depth = 0;
    bool inHref = false;
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::DTD) {
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1 && (xml.namespaceUri() != DavNs || xml.name() != u"error"))
                break;
            if (depth == 2)
                result.conditions.append({xml.namespaceUri().toString(), xml.name().toString(), xml.attributes()});
            inHref = depth > 2 && xml.namespaceUri() == DavNs && xml.name() == u"href";
            if (inHref)
                result.hrefs.append(QString());
        } else if (xml.isEndElement()) {
            --depth;
            inHref = false;
        } else if (xml.isCharacters() && inHref && result.hrefs.last().size() < MultistatusReader::MaxHrefChars) {
            result.hrefs.last().append(xml.text().trimmed());
        }
    }
    return result;
}
