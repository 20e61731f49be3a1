#include "vcard/CardPatch.h"

#include "store/ContactTable.h"
#include "vcard/PropertyHead.h"
#include "vcard/VCardReader.h"
#include "vcard/VCardWriter.h"

#include <QBuffer>
#include <QSet>

namespace {

const QString Name = QLatin1String(NameField.column);
const QString Notes = QLatin1String(NotesField.column);

bool startsWithBlank(const QByteArray &line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

bool isCardLine(const QByteArray &line, const char *keyword)
{
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).trimmed().compare(keyword, Qt::CaseInsensitive) == 0
        && line.mid(colon + 1).trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

// The property that carries a column: its name in the card.
QString propertyOf(const QString &column)
{
    if (column == QLatin1String(AddressField.column))
        return QStringLiteral("ADR");
    if (column == QLatin1String(WebsiteField.column))
        return QStringLiteral("URL");
    if (column == QLatin1String(Email1Field.column) || column == QLatin1String(Email2Field.column))
        return QStringLiteral("EMAIL");
    return QStringLiteral("TEL");
}

// The property the export writes for the column holding value.
VCardProperty written(const QString &column, const QString &value, const QString &name)
{
    ContactValues alone;
    alone.insert(column, value);
    for (const VCardProperty &property : CardFromContact(alone)) {
        if (property.name == name)
            return property;
    }
    return {};
}

// One property of the card: its lines as they came, what they say, and what becomes of it.
struct RawProperty {
    QList<QByteArray> lines;
    VCardProperty read;
    bool removed = false;
    QByteArray replacement; // its new line, folded, when it changed
};

class CardPatcher {
public:
    explicit CardPatcher(const QByteArray &card)
    {
        split(card);
        for (RawProperty &property : m_properties)
            property.read = readAlone(property.lines);
    }

    void Change(const QString &column, const QString &from, const QString &to)
    {
        if (column == Name)
            changeName(to);
        else if (column == Notes)
            changeNote(to);
        else
            changeValue(column, from, to);
    }

    QByteArray Text() const
    {
        QByteArray out = "BEGIN:VCARD\r\n";
        for (const RawProperty &property : m_properties) {
            if (property.removed)
                continue;
            if (!property.replacement.isEmpty()) {
                out += property.replacement;
                continue;
            }
            for (const QByteArray &line : property.lines)
                out += line + "\r\n";
        }
        for (const VCardProperty &property : m_added)
            VCardWriter::AppendProperty(out, property);
        out += "END:VCARD\r\n";
        return out;
    }

private:
    // The lines between BEGIN and END, each property with the lines that continue it: folded
    // lines, quoted-printable soft breaks, and lines that are no property of their own.
    void split(const QByteArray &card)
    {
        bool inside = false;
        for (QByteArray line : card.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!inside) {
                inside = isCardLine(line, "BEGIN");
                continue;
            }
            if (isCardLine(line, "END"))
                break;
            if (line.isEmpty())
                continue;
            PropertyHead head;
            const bool softBreak = !m_properties.isEmpty() && m_quotedPrintable && m_properties.last().lines.last().endsWith('=');
            if (!m_properties.isEmpty() && (startsWithBlank(line) || softBreak || !m_heads.Parse(line, head))) {
                m_properties.last().lines << line;
                continue;
            }
            m_quotedPrintable = head.quotedPrintable;
            if (head.name == u"VERSION")
                m_version = line.mid(head.valueStart).trimmed();
            m_properties << RawProperty{{line}, {}, false, {}};
        }
    }

    // What the property's lines say, read by the file reader as a card of their own.
    VCardProperty readAlone(const QList<QByteArray> &lines) const
    {
        QByteArray text = "BEGIN:VCARD\r\nVERSION:" + m_version + "\r\n";
        for (const QByteArray &line : lines)
            text += line + "\r\n";
        text += "END:VCARD\r\n";
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        VCardReader reader(buffer);
        VCard card;
        if (!reader.Read(card) || card.properties.isEmpty())
            return {};
        return card.properties.last();
    }

    // The field the property alone would fill, by the import's own mapping.
    static ContactValues fieldsOf(const VCardProperty &property)
    {
        VCard alone;
        alone.properties << property;
        return ContactFromCard(alone).fields;
    }

    // The property whose value the field showed: of the field's kind, its value the field's,
    // the one the field's own types lead to where several hold it.
    int carrier(const QString &column, const QString &value) const
    {
        const QString name = propertyOf(column);
        int found = -1;
        for (int i = 0; i < m_properties.size(); ++i) {
            const RawProperty &property = m_properties.at(i);
            if (property.removed || !property.replacement.isEmpty() || property.read.name != name)
                continue;
            const ContactValues fields = fieldsOf(property.read);
            if (fields.value(column) == value)
                return i;
            for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
                if (found < 0 && field.key() != Name && field.key() != Notes && field.value() == value)
                    found = i;
            }
        }
        return found;
    }

    int first(const QString &name) const
    {
        for (int i = 0; i < m_properties.size(); ++i) {
            if (!m_properties.at(i).removed && m_properties.at(i).read.name == name)
                return i;
        }
        return -1;
    }

    // The property keeps its group and parameters and takes the new value, written in UTF-8
    // with escapes, so a former encoding or character set no longer applies.
    void replace(int index, const QStringList &components)
    {
        VCardProperty property = m_properties.at(index).read;
        property.parameters.remove(QStringLiteral("ENCODING"));
        property.parameters.remove(QStringLiteral("CHARSET"));
        const bool telUri = property.name == u"TEL" && property.Text().startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
        property.components = components;
        if (telUri)
            property.components.first().prepend(QLatin1String("tel:"));
        QByteArray line;
        VCardWriter::AppendProperty(line, property);
        m_properties[index].replacement = line;
    }

    void set(int index, const VCardProperty &value)
    {
        if (index >= 0)
            replace(index, value.components);
        else
            m_added << value;
    }

    void changeName(const QString &to)
    {
        set(first(QStringLiteral("FN")), written(Name, to, QStringLiteral("FN")));
        set(first(QStringLiteral("N")), written(Name, to, QStringLiteral("N")));
    }

    // The note is the card's NOTE properties together: the first takes the new note, the
    // others go.
    void changeNote(const QString &to)
    {
        const int note = first(QStringLiteral("NOTE"));
        for (int i = note + 1; note >= 0 && i < m_properties.size(); ++i) {
            if (m_properties.at(i).read.name == u"NOTE")
                m_properties[i].removed = true;
        }
        if (to.isEmpty() && note >= 0)
            m_properties[note].removed = true;
        else if (!to.isEmpty())
            set(note, written(Notes, to, QStringLiteral("NOTE")));
    }

    void changeValue(const QString &column, const QString &from, const QString &to)
    {
        const int index = from.isEmpty() ? -1 : carrier(column, from);
        if (to.isEmpty()) {
            if (index >= 0)
                m_properties[index].removed = true;
            return;
        }
        set(index, written(column, to, propertyOf(column)));
    }

    PropertyHeads m_heads;
    QList<RawProperty> m_properties;
    QList<VCardProperty> m_added;
    QByteArray m_version = "3.0";
    bool m_quotedPrintable = false;
};

} // namespace

QByteArray PatchCard(const QByteArray &card, const ContactValues &from, const ContactValues &to)
{
    CardPatcher patcher(card);
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        if (from.value(column) != to.value(column))
            patcher.Change(column, from.value(column), to.value(column));
    }
    return patcher.Text();
}
