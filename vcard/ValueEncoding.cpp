#include "vcard/ValueEncoding.h"

#include "store/CellValue.h"

#include <QStringEncoder>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <utility>

namespace ValueEncoding {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Windows-1252 differs from ISO-8859-1 only in 0x80 to 0x9F; its five unassigned codes
// keep the control character of the same number, as browsers read them.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

enum class Charset { Utf8, Latin1, Windows1252, Other };

Charset charsetNamed(const QString &name)
{
    if (name.isEmpty())
        return Charset::Utf8;
    const QString key = name.toUpper();
    if (key.isEmpty() || key == u"UTF-8" || key == u"UTF8" || key == u"US-ASCII" || key == u"ASCII")
        return Charset::Utf8;
    if (key == u"ISO-8859-1" || key == u"ISO8859-1" || key == u"ISO_8859-1" || key == u"LATIN1"
        || key == u"LATIN-1")
        return Charset::Latin1;
    if (key == u"WINDOWS-1252" || key == u"CP1252" || key == u"X-CP1252")
        return Charset::Windows1252;
    return Charset::Other;
}

// Only a plain name goes to the converter: iconv reads suffixes such as //IGNORE or
// //TRANSLIT as instructions.
bool isPlainCharsetName(const QString &name)
{
    return name.size() <= 40 && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u':');
    });
}

// Converted into UTF-16 of this machine's byte order, straight into the text's own room.
const char *const Utf16Here = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// A byte the set does not allow, or a sequence cut off at the end, becomes U+FFFD and the
// conversion goes on after it. No set gives more UTF-16 units than it has bytes, but the
// room grows when a replacement character needs it.
QString convert(iconv_t converter, QByteArrayView bytes)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    QString text(bytes.size() + 8, Qt::Uninitialized);
    qsizetype done = 0;
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    for (;;) {
        char *out = reinterpret_cast<char *>(text.data() + done);
        size_t outLeft = size_t(text.size() - done) * sizeof(QChar);
        // With every byte in, a last call ends the set's shift state.
        const bool ending = inLeft == 0;
        const size_t result = ending ? iconv(converter, nullptr, nullptr, &out, &outLeft)
                                     : iconv(converter, &in, &inLeft, &out, &outLeft);
        done = text.size() - qsizetype(outLeft / sizeof(QChar));
        if (result != size_t(-1) && ending)
            break;
        if (result != size_t(-1))
            continue;
        if (errno != E2BIG && ending)
            break;
        if (errno == E2BIG || done == text.size()) {
            text.resize(text.size() + text.size() / 2 + 8);
            continue;
        }
        text[done++] = QChar::ReplacementCharacter;
        ++in;
        --inLeft;
    }
    text.truncate(done);
    return text;
}

// A component's escapes resolved: \\ \; \, always, \n \N where lineBreakEscapes is set, a
// backslash before anything else kept with it.
QString unescaped(QStringView part, bool lineBreakEscapes)
{
    QString text(part.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar *c = part.cbegin(); c != part.cend(); ++c) {
        if (*c != u'\\' || c + 1 == part.cend()) {
            *out++ = *c;
            continue;
        }
        const QChar next = *++c;
        if (next == u'\\' || next == u';' || next == u',') {
            *out++ = next;
        } else if (lineBreakEscapes && (next == u'n' || next == u'N')) {
            *out++ = u'\n';
        } else {
            *out++ = u'\\';
            *out++ = next;
        }
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace

QByteArray DecodeQuotedPrintable(QByteArrayView encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '=' && i + 2 < encoded.size() && hexDigit(encoded[i + 1]) >= 0 && hexDigit(encoded[i + 2]) >= 0) {
            bytes += char(hexDigit(encoded[i + 1]) * 16 + hexDigit(encoded[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

CharsetDecoder::~CharsetDecoder()
{
    for (const Converter &converter : m_converters) {
        if (converter.handle)
            iconv_close(static_cast<iconv_t>(converter.handle));
    }
}

Decoded CharsetDecoder::Decode(QByteArrayView bytes, const QString &charset)
{
    switch (charsetNamed(charset)) {
    case Charset::Utf8:
        return {TextFromUtf8(bytes), true};
    case Charset::Latin1:
        return {QString::fromLatin1(bytes), true};
    case Charset::Windows1252:
        return {fromWindows1252(bytes), true};
    case Charset::Other:
        break;
    }
    if (void *converter = converterFor(charset))
        return {convert(static_cast<iconv_t>(converter), bytes), true};
    return {TextFromUtf8(bytes), false};
}

// A file names one set or a few; a hostile one may name thousands, which are let go of in
// turn, so that no more than a few converters are ever open.
void *CharsetDecoder::converterFor(const QString &name)
{
    constexpr size_t KeptOpen = 8;
    for (const Converter &converter : m_converters) {
        if (converter.name.compare(name, Qt::CaseInsensitive) == 0)
            return converter.handle;
    }
    const iconv_t opened = isPlainCharsetName(name) ? iconv_open(Utf16Here, name.toLatin1().constData()) : iconv_t(-1);
    if (m_converters.size() == KeptOpen) {
        if (m_converters.front().handle)
            iconv_close(static_cast<iconv_t>(m_converters.front().handle));
        m_converters.erase(m_converters.begin());
    }
    m_converters.push_back({name, opened == iconv_t(-1) ? nullptr : opened});
    return m_converters.back().handle;
}

QStringList SplitComponents(const QString &value, bool lineBreakEscapes)
{
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return c == u';' || c == u'\\'; }))
        return {value};
    QStringList components;
    const QChar *const end = value.cend();
    for (const QChar *start = value.cbegin();;) {
        const QChar *c = start;
        bool escapes = false;
        for (; c != end && *c != u';'; ++c) {
            if (*c == u'\\' && c + 1 != end) {
                escapes = true;
                ++c;
            }
        }
        components << (escapes ? unescaped(QStringView(start, c), lineBreakEscapes) : QStringView(start, c).toString());
        if (c == end)
            return components;
        start = c + 1;
    }
}

// Most of what a file holds is ASCII, which goes across unit for unit without a converted
// copy of the text being made first.
void AppendUtf8(QByteArray &out, QStringView text)
{
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        out += text.toUtf8();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    for (const QChar c : text)
        *to++ = char(c.unicode());
}

// One pass, written straight into room made in out beforehand: no unit of UTF-16 takes more
// than three bytes, escaped or encoded. ASCII, most of what a file holds, goes across byte
// for byte; each run of other characters is encoded as a whole.
void AppendEscaped(QByteArray &out, const QString &text, LineBreaks lineBreaks)
{
    const char *const lineBreak = lineBreaks == LineBreaks::Escaped ? "\\n" : "\r\n";
    const qsizetype at = out.size();
    out.resize(at + 3 * text.size());
    char *to = out.data() + at;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QChar *c = text.constData();
    const QChar *const end = c + text.size();
    while (c < end) {
        if (c->unicode() >= 0x80) {
            const QChar *const runStart = c;
            while (c < end && c->unicode() >= 0x80)
                ++c;
            to = utf8.appendToBuffer(to, QStringView(runStart, c));
            continue;
        }
        const char ascii = char(c->unicode());
        switch (ascii) {
        case '\r':
            if (c + 1 < end && *(c + 1) == u'\n')
                ++c;
            [[fallthrough]];
        case '\n':
            *to++ = lineBreak[0];
            *to++ = lineBreak[1];
            break;
        case '\\':
        case ';':
        case ',':
            *to++ = '\\';
            *to++ = ascii;
            break;
        default:
            *to++ = ascii;
        }
        ++c;
    }
    out.truncate(to - out.constData());
}

} // namespace ValueEncoding
