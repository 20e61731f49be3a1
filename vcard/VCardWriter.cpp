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

// The property's unfolded line.
void appendLine(QByteArray &line, const VCardProperty &property)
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
    for (qsizetype i = 0; i < property.components.size(); ++i) {
        if (i > 0)
            line += ';';
        ValueEncoding::AppendEscaped(line, property.components.at(i));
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
    appendLine(out, property);
    fold(out, start);
    out += "\r\n";
}

} // namespace VCardWriter
