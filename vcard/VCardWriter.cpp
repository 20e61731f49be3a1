#include "vcard/VCardWriter.h"

#include "vcard/ValueEncoding.h"

#include <algorithm>

namespace VCardWriter {

namespace {

constexpr qsizetype LineOctets = 75;

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Folds the line that starts at out[start] and ends out. A continuation line starts with a
// space, which counts towards its 75 octets. Most lines are shorter and stay as they are.
void fold(QByteArray &out, qsizetype start)
{
    if (out.size() - start <= LineOctets)
        return;
    const QByteArray line = out.sliced(start);
    out.truncate(start);
    qsizetype from = 0;
    qsizetype room = LineOctets;
    while (line.size() - from > room) {
        qsizetype cut = from + room;
        while (isUtf8Continuation(line[cut]))
            --cut;
        out.append(line.constData() + from, cut - from);
        out += "\r\n ";
        from = cut;
        room = LineOctets - 1;
    }
    out.append(line.constData() + from, line.size() - from);
}

// A parameter value with a character that ends or separates values goes in double quotes.
void appendParameterValue(QByteArray &line, const QString &value)
{
    const bool quoted = std::any_of(value.begin(), value.end(), [](QChar c) { return c == u':' || c == u';' || c == u','; });
    if (quoted)
        line += '"';
    ValueEncoding::AppendUtf8(line, value);
    if (quoted)
        line += '"';
}

// Group, name and parameters, and the colon before the value.
void appendHead(QByteArray &line, const VCardProperty &property)
{
    if (!property.group.isEmpty()) {
        ValueEncoding::AppendUtf8(line, property.group);
        line += '.';
    }
    ValueEncoding::AppendUtf8(line, property.name);
    for (auto parameter = property.parameters.cbegin(); parameter != property.parameters.cend(); ++parameter) {
        line += ';';
        ValueEncoding::AppendUtf8(line, parameter.key());
        for (qsizetype i = 0; i < parameter.value().size(); ++i) {
            line += i == 0 ? '=' : ',';
            appendParameterValue(line, parameter.value().at(i));
        }
    }
    line += ':';
}

// The components escaped and joined by semicolons.
void appendValue(QByteArray &line, const VCardProperty &property, ValueEncoding::LineBreaks lineBreaks)
{
    for (qsizetype i = 0; i < property.components.size(); ++i) {
        if (i > 0)
            line += ';';
        ValueEncoding::AppendEscaped(line, property.components.at(i), lineBreaks);
    }
}

// Every byte but the printable ASCII ones, and the equals sign, as =XX: a blank at the start
// of a line would be taken for a fold.
void appendQuotedPrintable(QByteArray &out, qsizetype lineStart, QByteArrayView bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const bool plain = code > 0x20 && code < 0x7F && byte != '=';
        // Room for the soft line break's own equals sign.
        if (out.size() - lineStart + (plain ? 1 : 3) > LineOctets - 1) {
            out += "=\r\n";
            lineStart = out.size();
        }
        if (plain) {
            out += byte;
        } else {
            out += '=';
            out += hex[code >> 4];
            out += hex[code & 0x0F];
        }
    }
}

} // namespace

void AppendCard(QByteArray &out, const QList<VCardProperty> &properties)
{
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const VCardProperty &property : properties)
        AppendProperty(out, property);
    out += "END:VCARD\r\n";
}

void AppendProperty(QByteArray &out, const VCardProperty &property)
{
    const qsizetype start = out.size();
    appendHead(out, property);
    appendValue(out, property, ValueEncoding::LineBreaks::Escaped);
    fold(out, start);
    out += "\r\n";
}

void AppendQuotedPrintable(QByteArray &out, VCardProperty property)
{
    QByteArray value;
    appendValue(value, property, ValueEncoding::LineBreaks::AsCrLf);
    property.parameters.insert(QStringLiteral("ENCODING"), {QStringLiteral("QUOTED-PRINTABLE")});
    property.parameters.insert(QStringLiteral("CHARSET"), {QStringLiteral("UTF-8")});
    const qsizetype start = out.size();
    appendHead(out, property);
    appendQuotedPrintable(out, start, value);
    out += "\r\n";
}

} // namespace VCardWriter
