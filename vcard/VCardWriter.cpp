#include "vcard/VCardWriter.h"

#include "vcard/ValueEncoding.h"

namespace VCardWriter {

namespace {

constexpr qsizetype LineOctets = 75;

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A continuation line starts with a space, which counts towards its 75 octets.
void appendFolded(QByteArray &out, const QByteArray &line)
{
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
    out += "\r\n";
}

// A parameter value with a character that ends or separates values goes in double quotes.
void appendParameterValue(QByteArray &line, const QString &value)
{
    const bool quoted = value.contains(u':') || value.contains(u';') || value.contains(u',');
    if (quoted)
        line += '"';
    line += value.toUtf8();
    if (quoted)
        line += '"';
}

// The property's unfolded line, made in line, whose room is kept from one property to the next.
void makeLine(QByteArray &line, const VCardProperty &property)
{
    line.resize(0);
    if (!property.group.isEmpty()) {
        line += property.group.toUtf8();
        line += '.';
    }
    line += property.name.toUtf8();
    for (auto parameter = property.parameters.cbegin(); parameter != property.parameters.cend(); ++parameter) {
        line += ';';
        line += parameter.key().toUtf8();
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
    QByteArray line;
    for (const VCardProperty &property : properties) {
        makeLine(line, property);
        appendFolded(out, line);
    }
    out += "END:VCARD\r\n";
}

} // namespace VCardWriter
