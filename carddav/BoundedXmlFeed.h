#pragma once

#include <QByteArray>
#include <QStringView>

// The namespace of the empty element that stands where a run of text was cut.
inline constexpr QStringView CutMarkNs = u"urn:x-pelmora:value-cut";

// Hands an XML answer to QXmlStreamReader piece by piece with no run of text longer than a
// bound. The reader holds a run of text whole until it ends, so a card of a gigabyte would
// be held whole, twice over as UTF-16. Past the bound the rest of the run is left out and
// an empty element in CutMarkNs stands in its place, so that the reader learns the value
// was cut. Markup (a tag, a comment, an instruction) beyond its own bound is no answer
// worth reading: Pass throws ValueTooLarge.
class BoundedXmlFeed {
public:
    BoundedXmlFeed(qsizetype textBound, qsizetype markupBound);

    // The piece as the reader is to have it.
    QByteArray Pass(const QByteArray &data);

private:
    enum class State { Text, SkippedText, MarkupHead, Tag, Comment, Instruction, CData, SkippedCData };

    void text(const char *&at, const char *end, QByteArray &out);
    void markupHead(char c, QByteArray &out);
    void markup(char c, QByteArray &out);
    bool endsMarkup(char c);
    void cdata(char c, QByteArray &out);
    bool closes(char c, const char *ending);

    qsizetype m_textBound;
    qsizetype m_markupBound;
    State m_state = State::Text;
    qsizetype m_length = 0;  // of the run of text or the markup under way
    QByteArray m_head;       // the markup's first bytes, until they tell which kind it is
    char m_quote = 0;        // the quote a tag's attribute value is open with
    QByteArray m_tail;       // the last bytes seen, for an ending that spans two pieces
};
