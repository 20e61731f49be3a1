#include "vcard/ValueEncoding.h"

#include <QStringEncoder>

#include <algorithm>
#include <array>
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

enum class Charset { Utf8, Latin1, Windows1252, Unknown };

Charset charsetNamed(const QString &name)
{
    const QString key = name.toUpper();
    if (key.isEmpty() || key == u"UTF-8" || key == u"UTF8" || key == u"US-ASCII" || key == u"ASCII")
        return Charset::Utf8;
    if (key == u"ISO-8859-1" || key == u"ISO8859-1" || key == u"ISO_8859-1" || key == u"LATIN1"
        || key == u"LATIN-1")
        return Charset::Latin1;
    if (key == u"WINDOWS-1252" || key == u"CP1252" || key == u"X-CP1252")
        return Charset::Windows1252;
    return Charset::Unknown;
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

Decoded DecodeCharset(QByteArrayView bytes, const QString &charset)
{
    switch (charsetNamed(charset)) {
    case Charset::Latin1:
        return {QString::fromLatin1(bytes), true};
    case Charset::Windows1252:
        return {fromWindows1252(bytes), true};
    case Charset::Utf8:
        return {QString::fromUtf8(bytes), true};
    case Charset::Unknown:
        break;
    }
    return {QString::fromUtf8(bytes), false};
}

QStringList SplitComponents(const QString &value, bool lineBreakEscapes)
{
    if (!value.contains(u';') && !value.contains(u'\\'))
        return {value};
    QStringList components;
    QString part;
    qsizetype from = 0; // the text since here is not yet in part
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if ((c != u';' && c != u'\\') || (c == u'\\' && i + 1 == value.size()))
            continue;
        part += QStringView(value).mid(from, i - from);
        if (c == u';') {
            components << std::exchange(part, QString());
        } else {
            const QChar next = value[++i];
            if (next == u'\\' || next == u';' || next == u',')
                part += next;
            else if (lineBreakEscapes && (next == u'n' || next == u'N'))
                part += u'\n';
            else
                part.append(c).append(next);
        }
        from = i + 1;
    }
    part += QStringView(value).mid(from);
    components << part;
    return components;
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
void AppendEscaped(QByteArray &out, const QString &text)
{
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
            *to++ = '\\';
            *to++ = 'n';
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
