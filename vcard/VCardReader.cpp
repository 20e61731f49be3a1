#include "vcard/VCardReader.h"

#include "vcard/PropertyHead.h"
#include "vcard/ValueEncoding.h"

#include <utility>

namespace {

bool isCardLine(const QByteArray &line, const char *keyword)
{
    if (line.isEmpty() || (line[0] | 0x20) != (keyword[0] | 0x20))
        return false;
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).trimmed().compare(keyword, Qt::CaseInsensitive) == 0
        && line.mid(colon + 1).trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

bool isBegin(const QByteArray &line)
{
    return isCardLine(line, "BEGIN");
}

bool isEnd(const QByteArray &line)
{
    return isCardLine(line, "END");
}

bool startsWithBlank(const QByteArray &line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

} // namespace

VCardReader::VCardReader(QIODevice &device)
    : m_lines(device)
{
}

bool VCardReader::Read(VCard &card)
{
    card = VCard();
    if (!skipToBegin())
        return false;
    card.line = m_lines.LineNumber();
    m_cardBytes = 0;
    m_unreadable = false;
    QList<PendingProperty> pending;
    while (m_lines.Next()) {
        const QByteArray &line = m_lines.Line();
        if (isEnd(line)) {
            card.complete = !m_unreadable;
            if (card.complete)
                finish(card, pending);
            return true;
        }
        if (isBegin(line)) { // the card before it has no END
            m_atBegin = true;
            break;
        }
        if (!line.isEmpty())
            readProperty(pending);
    }
    card.complete = false;
    return true;
}

bool VCardReader::skipToBegin()
{
    while (!m_atBegin && m_lines.Next())
        m_atBegin = isBegin(m_lines.Line());
    m_foundCard = m_foundCard || m_atBegin;
    return std::exchange(m_atBegin, false);
}

// One property, with the lines that continue it. A line that is no property continues the
// one before it after a line break: some programs write line breaks of a value unescaped.
void VCardReader::readProperty(QList<PendingProperty> &pending)
{
    const QByteArray &line = m_lines.Line();
    PropertyHead head;
    const bool isProperty = ParsePropertyHead(line, head);
    m_unreadable = m_unreadable || (m_lines.LineTooLong() && !(isProperty && head.binary));
    if (!isProperty) {
        if (pending.isEmpty() || pending.last().property.binary) {
            m_unreadable = true;
            return;
        }
        keep(pending.last().value, '\n' + line);
        readContinuations(pending.last());
    } else {
        PendingProperty property;
        property.property.group = head.group;
        property.property.name = head.name;
        property.property.parameters = head.parameters;
        property.property.binary = head.binary;
        property.quotedPrintable = head.quotedPrintable;
        if (!head.binary)
            keep(property.value, line.mid(head.valueStart));
        readContinuations(property);
        pending << std::move(property);
    }
}

// Folded lines, quoted-printable soft line breaks, and the unindented lines of base64 data
// that version 2.1 allows. Binary data is read past, not kept.
void VCardReader::readContinuations(PendingProperty &pending)
{
    const bool binary = pending.property.binary;
    for (const QByteArray *next = m_lines.Peek(); next; next = m_lines.Peek()) {
        QByteArray more;
        if (pending.quotedPrintable && pending.value.endsWith('=') && !isEnd(*next)) {
            // Some programs (Evolution among them) also fold the line after a soft break, even
            // inside a character's bytes: a blank there is the fold's, not the value's.
            pending.value.chop(1);
            more = startsWithBlank(*next) ? next->mid(1) : *next;
        } else if (startsWithBlank(*next)) {
            more = next->mid(1);
        } else if (!binary || next->isEmpty() || next->contains(':')) {
            return;
        }
        m_lines.Next();
        m_unreadable = m_unreadable || (!binary && m_lines.LineTooLong());
        if (!binary)
            keep(pending.value, more);
    }
}

// Past the limit the card cannot be read whole, and nothing more of it is kept.
void VCardReader::keep(QByteArray &value, const QByteArray &more)
{
    m_cardBytes += more.size();
    if (m_cardBytes > MaxCardBytes)
        m_unreadable = true;
    else
        value += more;
}

void VCardReader::finish(VCard &card, QList<PendingProperty> &pending)
{
    // Version 2.1 knows no escaped line breaks: a backslash and an n are text there.
    bool lineBreakEscapes = true;
    for (const PendingProperty &property : pending) {
        if (property.property.name == u"VERSION" && property.value.trimmed() == "2.1")
            lineBreakEscapes = false;
    }
    for (PendingProperty &property : pending) {
        if (!property.property.binary)
            property.property.components = ValueEncoding::SplitComponents(decodeValue(property), lineBreakEscapes);
        card.properties << std::move(property.property);
    }
}

QString VCardReader::decodeValue(const PendingProperty &pending)
{
    const QString charset = pending.property.Parameter(QStringLiteral("CHARSET"));
    const ValueEncoding::Decoded decoded = ValueEncoding::DecodeCharset(
        pending.quotedPrintable ? ValueEncoding::DecodeQuotedPrintable(pending.value) : pending.value, charset);
    if (!decoded.knownCharset && !m_unknownCharsets.contains(charset, Qt::CaseInsensitive))
        m_unknownCharsets << charset;
    return decoded.text;
}
