#include "vcard/VCardReader.h"

#include "vcard/ValueEncoding.h"

#include <utility>

namespace {

// BEGIN:VCARD or END:VCARD in any letter case, with blanks around the words.
bool isCardLine(QByteArrayView line, QByteArrayView keyword)
{
    if (line.isEmpty() || (line[0] | 0x20) != (keyword[0] | 0x20))
        return false;
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.first(colon).trimmed().compare(keyword, Qt::CaseInsensitive) == 0
        && line.sliced(colon + 1).trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

bool isBegin(QByteArrayView line)
{
    return isCardLine(line, "BEGIN");
}

bool isEnd(QByteArrayView line)
{
    return isCardLine(line, "END");
}

bool startsWithBlank(QByteArrayView line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

// A name is shown in the summary; one of thousands of characters would fill the box.
constexpr qsizetype ShownCharsetLength = 40;

} // namespace

VCardReader::VCardReader(QIODevice &device)
    : m_lines(device)
{
}

bool VCardReader::Read(VCard &card)
{
    card = VCard();
    m_inCard = false;
    if (!skipToBegin())
        return false;
    card.line = m_lines.LineNumber();
    m_inCard = true;
    m_cardBytes = 0;
    m_unreadable = false;
    m_pending.clear();
    charge(m_lines.LineBytes());
    while (nextLine()) {
        const QByteArray &line = m_lines.Line();
        // Past what can be read of the card only its end is looked for; a folded line
        // belongs to what it continues.
        if (m_unreadable && startsWithBlank(line))
            continue;
        if (isEnd(line)) {
            card.complete = !m_unreadable;
            if (card.complete)
                finish(card);
            m_pending.clear();
            return true;
        }
        if (isBegin(line)) { // the card before it has no END
            m_atBegin = true;
            break;
        }
        if (!line.isEmpty() && !m_unreadable)
            readProperty();
    }
    m_pending.clear();
    card.complete = false;
    return true;
}

// Every line of a card counts against its limit, whatever it holds.
bool VCardReader::nextLine()
{
    if (!m_lines.Next())
        return false;
    if (m_inCard)
        charge(m_lines.LineBytes());
    return true;
}

bool VCardReader::skipToBegin()
{
    while (!m_atBegin && nextLine())
        m_atBegin = isBegin(m_lines.Line());
    m_foundCard = m_foundCard || m_atBegin;
    return std::exchange(m_atBegin, false);
}

// One property, with the lines that continue it. A line that is no property continues the
// one before it after a line break: some programs write line breaks of a value unescaped.
void VCardReader::readProperty()
{
    const QByteArray &line = m_lines.Line();
    PropertyHead head;
    const bool isProperty = m_heads.Parse(line, head);
    if ((m_lines.LineTooLong() && !(isProperty && head.binary)) || head.tooManyParameters
        || (!isProperty && (m_pending.isEmpty() || m_pending.last().property.binary))) {
        spoil();
        return;
    }
    if (!isProperty) {
        keep(m_pending.last().value, '\n' + line);
        readContinuations(m_pending.last());
        markLastLine();
        return;
    }
    charge(PropertyCost + head.parameterValues * ParameterValueCost);
    if (m_unreadable)
        return;
    PendingProperty property;
    property.property.group = std::move(head.group);
    property.property.name = std::move(head.name);
    property.property.parameters = std::move(head.parameters);
    property.property.binary = head.binary;
    property.quotedPrintable = head.quotedPrintable;
    if (!head.binary)
        keep(property.value, QByteArrayView(line).sliced(head.valueStart));
    property.property.firstLine = m_lines.LineNumber();
    m_pending << std::move(property);
    readContinuations(m_pending.last());
    markLastLine();
}

// The property read last ends at the current line; a card that became unreadable has none.
void VCardReader::markLastLine()
{
    if (!m_pending.isEmpty())
        m_pending.last().property.lastLine = m_lines.LineNumber();
}

// Folded lines, quoted-printable soft line breaks, and the unindented lines of base64 data
// that version 2.1 allows. Binary data is read past, not kept. A card that becomes
// unreadable lets go of pending at once, so nothing of it is touched after that.
void VCardReader::readContinuations(PendingProperty &pending)
{
    const bool binary = pending.property.binary;
    for (const QByteArray *next = m_lines.Peek(); next; next = m_lines.Peek()) {
        QByteArrayView more;
        if (pending.quotedPrintable && pending.value.endsWith('=')) {
            // A soft break with nothing after it ends the value.
            pending.value.chop(1);
            if (isEnd(*next))
                return;
            // Some programs (Evolution among them) also fold the line after a soft break, even
            // inside a character's bytes: a blank there is the fold's, not the value's.
            more = startsWithBlank(*next) ? QByteArrayView(*next).sliced(1) : QByteArrayView(*next);
        } else if (startsWithBlank(*next)) {
            more = QByteArrayView(*next).sliced(1);
        } else if (!binary || next->isEmpty() || next->contains(':')) {
            return;
        }
        // The line moves from the peeked place to the current one; more still points into it.
        nextLine();
        if (!binary && m_lines.LineTooLong())
            spoil();
        if (m_unreadable)
            return;
        keep(pending.value, more);
    }
}

void VCardReader::keep(QByteArray &value, QByteArrayView more)
{
    if (!m_unreadable)
        value += more;
}

// Past the limit the card cannot be read whole.
void VCardReader::charge(qint64 bytes)
{
    m_cardBytes += bytes;
    if (m_cardBytes > MaxCardBytes)
        spoil();
}

// What was kept of a card that cannot be read is let go of at once.
void VCardReader::spoil()
{
    m_unreadable = true;
    m_pending.clear();
}

void VCardReader::finish(VCard &card)
{
    // Version 2.1 knows no escaped line breaks: a backslash and an n are text there.
    bool lineBreakEscapes = true;
    for (const PendingProperty &property : std::as_const(m_pending)) {
        if (property.property.name == u"VERSION" && property.value.trimmed() == "2.1")
            lineBreakEscapes = false;
    }
    card.properties.reserve(m_pending.size());
    for (PendingProperty &property : m_pending) {
        if (!property.property.binary)
            property.property.components = ValueEncoding::SplitComponents(decodeValue(property), lineBreakEscapes);
        card.properties << std::move(property.property);
    }
}

QString VCardReader::decodeValue(const PendingProperty &pending)
{
    const QString charset = pending.property.Parameter(QStringLiteral("CHARSET"));
    const QByteArray bytes =
        pending.quotedPrintable ? ValueEncoding::DecodeQuotedPrintable(pending.value) : pending.value;
    ValueEncoding::Decoded decoded = m_charsets.Decode(bytes, charset);
    if (!decoded.knownCharset)
        noteUnknownCharset(charset);
    return std::move(decoded.text);
}

void VCardReader::noteUnknownCharset(const QString &charset)
{
    const QString shown = charset.size() > ShownCharsetLength ? charset.left(ShownCharsetLength) + QChar(0x2026) : charset;
    if (m_unknownCharsets.contains(shown, Qt::CaseInsensitive))
        return;
    if (m_unknownCharsets.size() < ListedCharsets)
        m_unknownCharsets << shown;
    else
        m_moreUnknownCharsets = true;
}
