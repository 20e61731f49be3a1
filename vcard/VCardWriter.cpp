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
QString parameterValue(const QString &value)
{
    return value.contains(u':') || value.contains(u';') || value.contains(u',') ? u'"' + value + u'"' : value;
}

QByteArray propertyLine(const VCardProperty &property)
{
    QString line = property.group.isEmpty() ? property.name : property.group + u'.' + property.name;
    for (auto parameter = property.parameters.cbegin(); parameter != property.parameters.cend(); ++parameter) {
        QStringList values;
        for (const QString &value : parameter.value())
            values << parameterValue(value);
        line += u';' + parameter.key() + u'=' + values.join(u',');
    }
    line += u':';
    for (qsizetype i = 0; i < property.components.size(); ++i) {
        if (i > 0)
            line += u';';
        line += ValueEncoding::Escape(property.components.at(i));
    }
    return line.toUtf8();
}

} // namespace

void AppendCard(QByteArray &out, const QList<VCardProperty> &properties)
{
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const VCardProperty &property : properties)
        appendFolded(out, propertyLine(property));
    out += "END:VCARD\r\n";
}

} // namespace VCardWriter
