#include "vcard/PropertyHead.h"

namespace {

const QStringList Encodings = {QStringLiteral("QUOTED-PRINTABLE"), QStringLiteral("BASE64"), QStringLiteral("B"),
                               QStringLiteral("8BIT"), QStringLiteral("7BIT")};

// Splits at the separators that no double quotes enclose.
QList<QByteArray> splitUnquoted(const QByteArray &text, char separator)
{
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            parts << text.mid(from, i - from);
            from = i + 1;
        }
    }
    parts << text.mid(from);
    return parts;
}

// The first colon outside double quotes; where the quotes do not pair, the first colon.
qsizetype headEnd(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return line.indexOf(':');
}

bool isName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            return false;
    }
    return true;
}

QString unquoted(const QString &value)
{
    return value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"') ? value.mid(1, value.size() - 2) : value;
}

void addParameter(PropertyHead &head, const QByteArray &text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        const QString value = QString::fromUtf8(text).trimmed().toUpper();
        head.parameters[Encodings.contains(value) ? QStringLiteral("ENCODING") : QStringLiteral("TYPE")] << value;
        return;
    }
    const QString name = QString::fromUtf8(text.left(equals)).trimmed().toUpper();
    const QString value = QString::fromUtf8(text.mid(equals + 1)).trimmed();
    // Types are a list, written TYPE=home,voice or TYPE="home,voice".
    if (name == u"TYPE")
        head.parameters[name] << QString(value).remove(u'"').split(u',', Qt::SkipEmptyParts);
    else
        head.parameters[name] << unquoted(value);
}

bool isDataUriInBase64(const QByteArray &line, qsizetype start)
{
    if (line.size() - start < 5 || qstrnicmp(line.constData() + start, "data:", 5) != 0)
        return false;
    const qsizetype comma = line.indexOf(',', start);
    return line.mid(start, comma < 0 ? -1 : comma - start).toLower().contains(";base64");
}

} // namespace

bool ParsePropertyHead(const QByteArray &line, PropertyHead &head)
{
    const qsizetype colon = headEnd(line);
    if (colon < 0)
        return false;
    const QList<QByteArray> parts = splitUnquoted(line.left(colon), ';');
    const QString groupAndName = QString::fromUtf8(parts.first()).trimmed();
    const qsizetype dot = groupAndName.lastIndexOf(u'.');
    head = PropertyHead();
    head.group = dot < 0 ? QString() : groupAndName.left(dot);
    head.name = groupAndName.mid(dot + 1).toUpper();
    if (!isName(head.name) || (dot >= 0 && !isName(head.group)))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        addParameter(head, parts.at(i));
    head.valueStart = colon + 1;
    for (const QString &encoding : head.parameters.value(QStringLiteral("ENCODING"))) {
        head.quotedPrintable = head.quotedPrintable || encoding.compare(u"QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0;
        head.binary = head.binary || encoding.compare(u"B", Qt::CaseInsensitive) == 0
            || encoding.compare(u"BASE64", Qt::CaseInsensitive) == 0;
    }
    head.binary = head.binary || isDataUriInBase64(line, head.valueStart);
    return true;
}
