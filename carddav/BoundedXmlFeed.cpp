/*
 * Filters an XML answer piece by piece so that no run of text or CDATA passes on longer than
 * m_textBound, and stops with a DavError (ValueTooLarge) when a tag, comment or instruction
 * outgrows m_markupBound. Pass dispatches on m_state: runs of text are taken in bulk up to the
 * next '<', while markup and CDATA go one byte at a time. m_state, m_length, m_head, m_quote and
 * m_tail persist between calls, so a piece may end anywhere, even inside "<![CDATA[" or "-->".
 * Pieces must therefore reach one instance in the order of the stream.
 */
#include "carddav/BoundedXmlFeed.h"

#include "carddav/DavError.h"

#include <cstring>

namespace {

// Written into the output right after the part of a run that was kept.
const QByteArray CutMark = "<cut xmlns=\"" + QStringView(CutMarkNs).toUtf8() + "\"/>";
const QByteArray CDataStart = "<![CDATA[";
const QByteArray CommentStart = "<!--";

} // namespace

BoundedXmlFeed::BoundedXmlFeed(qsizetype textBound, qsizetype markupBound)
    : m_textBound(textBound), m_markupBound(markupBound)
{
}

QByteArray BoundedXmlFeed::Pass(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    const char *at = data.constData();
    const char *end = at + data.size();
    // Each branch moves `at` forward by at least one byte, so the loop ends.
    while (at < end) {
        switch (m_state) {
        case State::Text:
        case State::SkippedText:
            text(at, end, out);
            break;
        case State::MarkupHead:
            markupHead(*at++, out);
            break;
        case State::Tag:
        case State::Comment:
        case State::Instruction:
            markup(*at++, out);
            break;
        case State::CData:
        case State::SkippedCData:
            cdata(*at++, out);
            break;
        }
    }
    return out;
}

// Text up to the next '<', passed on up to the bound.
void BoundedXmlFeed::text(const char *&at, const char *end, QByteArray &out)
{
    const char *open = static_cast<const char *>(std::memchr(at, '<', size_t(end - at)));
    const char *stop = open ? open : end;
    if (m_state == State::Text) {
        // m_length counts the whole run, skipped bytes included. With a bound of 10: a first piece
        // of 6 bytes passes whole; a second of 7 before '<' has room 4, so 4 pass, m_length
        // becomes 13 and the mark follows.
        const qsizetype room = m_textBound - m_length;
        const qsizetype length = stop - at;
        out.append(at, qMin(length, room));
        m_length += length;
        if (length > room) {
            out += CutMark;
            m_state = State::SkippedText;
        }
    }
    at = stop;
    // The '<' counts as the markup's first byte against the markup bound.
    if (open) {
        m_state = State::MarkupHead;
        m_head = "<";
        m_length = 1;
        out += '<';
        ++at;
    }
}

// The first bytes of markup, passed on, until they tell a comment, CDATA, an instruction
// or a tag apart.
void BoundedXmlFeed::markupHead(char c, QByteArray &out)
{
    m_head += c;
    m_tail.clear();
    m_quote = 0;
    // Until the head tells which kind it is, its bytes are written but not checked against the
    // bound.
    if (m_head == CommentStart) {
        m_state = State::Comment;
    } else if (m_head == CDataStart) {
        // CDATA content counts against the text bound, so the count starts over.
        m_state = State::CData;
        m_length = 0;
        out += c;
        return;
    } else if (m_head == "<?") {
        m_state = State::Instruction;
    } else if (!CommentStart.startsWith(m_head) && !CDataStart.startsWith(m_head)) {
        m_state = State::Tag;
        markup(c, out);
        return;
    }
    out += c;
    ++m_length;
}

void BoundedXmlFeed::markup(char c, QByteArray &out)
{
    // The byte is written before the check; when it throws, Pass's output is lost with it.
    out += c;
    if (++m_length > m_markupBound)
        throw DavError(DavErrorKind::ValueTooLarge,
                       QStringLiteral("The server's answer holds markup longer than %1 bytes.").arg(m_markupBound));
    if (endsMarkup(c)) {
        m_state = State::Text;
        m_length = 0;
    }
}

bool BoundedXmlFeed::endsMarkup(char c)
{
    if (m_state == State::Comment)
        return closes(c, "-->");
    if (m_state == State::Instruction)
        return closes(c, "?>");
    // Inside a quoted attribute value a '>' does not end the tag; only the same quote closes it.
    if (m_quote) {
        m_quote = c == m_quote ? 0 : m_quote;
        return false;
    }
    if (c == '"' || c == '\'')
        m_quote = c;
    return c == '>';
}

// CDATA is text too: past the bound the section is closed, the mark put in, and the rest
// of the section, its own end included, left out.
void BoundedXmlFeed::cdata(char c, QByteArray &out)
{
    // Checked in both states, so the end of a skipped section is still found.
    const bool ended = closes(c, "]]>");
    if (m_state == State::CData) {
        out += c;
        if (!ended && ++m_length > m_textBound) {
            out += "]]>" + CutMark;
            m_state = State::SkippedCData;
        }
    }
    if (ended) {
        m_state = State::Text;
        m_length = 0;
    }
}

// Whether `c` completes `ending` with the bytes seen just before it.
bool BoundedXmlFeed::closes(char c, const char *ending)
{
    // Only the last strlen(ending) bytes are kept, so an ending split across two pieces is still
    // found.
    m_tail += c;
    const qsizetype length = qsizetype(std::strlen(ending));
    if (m_tail.size() > length)
        m_tail.remove(0, m_tail.size() - length);
    return m_tail == ending;
}
