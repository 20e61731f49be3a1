/*
 * Parses what comes before a property line's first unquoted colon into a PropertyHead: the group,
 * the upper-cased name, the parameters grouped by upper-cased name, and the encoding flags.
 * PropertyHeads::Parse looks the head's text up in its map first. On a miss, parseHead splits the
 * text at unquoted semicolons and hands each parameter to HeadReading, which counts values against
 * the limit. The base64 data: URI check runs on every call, since the map is keyed on the head
 * alone.
 */
#include "vcard/PropertyHead.h"

#include "store/CellValue.h"

namespace {

constexpr qsizetype LongestKeptHead = 64;
constexpr size_t MostKeptHeads = 512;

const QString Type = QStringLiteral("TYPE");
const QString Encoding = QStringLiteral("ENCODING");
const QStringList Encodings = {QStringLiteral("QUOTED-PRINTABLE"), QStringLiteral("BASE64"), QStringLiteral("B"),
                               QStringLiteral("8BIT"), QStringLiteral("7BIT")};

// The first place of separator at or after from that no double quotes enclose; end when none.
qsizetype unquoted(QByteArrayView text, char separator, qsizetype from)
{
    // Each double quote flips the state: in a"b;c";d the first semicolon is skipped and the second
    // is found.
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted)
            return i;
    }
    return text.size();
}

// The first colon outside double quotes; where the quotes do not pair, the first colon.
qsizetype headEnd(QByteArrayView line)
{
    const qsizetype colon = unquoted(line, ':', 0);
    // When the quotes do not pair, as in NOTE;X="a:b, the scan finds no colon, and the first colon
    // in the line is taken.
    return colon < line.size() ? colon : line.indexOf(':');
}

bool isName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

QByteArrayView withoutQuotes(QByteArrayView value)
{
    return value.size() >= 2 && value.startsWith('"') && value.endsWith('"') ? value.sliced(1, value.size() - 2) : value;
}

QString upperText(QByteArrayView bytes)
{
    return TextFromUtf8(bytes).toUpper();
}

class HeadReading {
public:
    explicit HeadReading(PropertyHead &head)
        : m_head(head)
    {
    }

    // False once the head holds as many parameter values as it may.
    bool AddParameter(QByteArrayView text)
    {
        const qsizetype equals = text.indexOf('=');
        if (equals < 0) {
            const QString value = upperText(text.trimmed());
            // A bare parameter such as HOME becomes a TYPE value, and one such as BASE64 becomes
            // an ENCODING value.
            return add(Encodings.contains(value) ? Encoding : Type, value);
        }
        const QString name = upperText(text.first(equals).trimmed());
        const QByteArrayView value = text.sliced(equals + 1).trimmed();
        if (name != Type)
            return add(name, TextFromUtf8(withoutQuotes(value)));
        // Types are a list, written TYPE=home,voice or TYPE="home,voice".
        const QByteArray types = value.contains('"') ? value.toByteArray().replace('"', QByteArrayView()) : value.toByteArray();
        for (qsizetype from = 0; from < types.size();) {
            const qsizetype comma = types.indexOf(',', from);
            const qsizetype end = comma < 0 ? types.size() : comma;
            if (end > from && !add(name, TextFromUtf8(QByteArrayView(types).sliced(from, end - from))))
                return false;
            from = end + 1;
        }
        return true;
    }

private:
    bool add(const QString &name, const QString &value)
    {
        // Once the limit is reached, the head is marked and the parameter loop in parseHead stops.
        // Parse still returns true.
        if (m_head.parameterValues == PropertyHead::MaxParameterValues) {
            m_head.tooManyParameters = true;
            return false;
        }
        ++m_head.parameterValues;
        m_head.parameters[name] << value;
        return true;
    }

    PropertyHead &m_head;
};

bool isDataUriInBase64(QByteArrayView value)
{
    // The comparison ignores letter case. data:image/png;base64,... matches, but only when ;base64
    // comes before the first comma.
    if (value.size() < 5 || qstrnicmp(value.data(), 5, "data:", 5) != 0)
        return false;
    const qsizetype comma = value.indexOf(',');
    const QByteArrayView head = comma < 0 ? value : value.first(comma);
    for (qsizetype at = head.indexOf(';'); at >= 0; at = head.indexOf(';', at + 1)) {
        if (head.size() - at >= 7 && qstrnicmp(head.data() + at, 7, ";base64", 7) == 0)
            return true;
    }
    return false;
}

// The head before the colon; whether the value is binary data by its own form is found
// afterwards.
bool parseHead(QByteArrayView text, PropertyHead &head)
{
    const qsizetype nameEnd = unquoted(text, ';', 0);
    const QByteArrayView groupAndName = text.first(nameEnd).trimmed();
    const qsizetype dot = groupAndName.lastIndexOf('.');
    // The group is split at the last dot: item1.TEL gives group item1 and name TEL. With no dot,
    // dot is -1 and the whole text is the name.
    const QByteArrayView name = groupAndName.sliced(dot + 1);
    const QByteArrayView group = dot < 0 ? QByteArrayView() : groupAndName.first(dot);
    if (!isName(name) || (dot >= 0 && !isName(group)))
        return false;
    head = PropertyHead();
    head.group = dot < 0 ? QString() : TextFromUtf8(group);
    head.name = upperText(name);
    HeadReading reading(head);
    // With no semicolon, nameEnd is the text's size and the loop does not run. A trailing
    // semicolon, as in TEL;, gives one empty parameter, which is read as an empty TYPE value.
    for (qsizetype from = nameEnd + 1; from <= text.size();) {
        const qsizetype end = unquoted(text, ';', from);
        if (!reading.AddParameter(text.sliced(from, end - from)))
            break;
        from = end + 1;
    }
    // The value starts just past the colon that ends the head.
    head.valueStart = text.size() + 1;
    for (const QString &encoding : head.parameters.value(Encoding)) {
        head.quotedPrintable = head.quotedPrintable || encoding.compare(u"QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0;
        head.binary = head.binary || encoding.compare(u"B", Qt::CaseInsensitive) == 0
            || encoding.compare(u"BASE64", Qt::CaseInsensitive) == 0;
    }
    return true;
}

} // namespace

bool PropertyHeads::Parse(const QByteArray &line, PropertyHead &head)
{
    const qsizetype colon = headEnd(line);
    if (colon < 0)
        return false;
    const QByteArrayView text = QByteArrayView(line).first(colon);
    const std::string_view key(text.data(), size_t(text.size()));
    const auto kept = m_heads.find(key);
    if (kept != m_heads.end())
        head = kept->second;
    else if (!parseHead(text, head))
        return false;
    else if (text.size() <= LongestKeptHead && m_heads.size() < MostKeptHeads)
        m_heads.emplace(key, head);
    // The data: URI lies in the value, which differs from line to line, so a stored head's flag
    // cannot hold it.
    head.binary = head.binary || isDataUriInBase64(QByteArrayView(line).sliced(head.valueStart));
    return true;
}
