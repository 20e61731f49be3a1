#include "vcard/CardPatch.h"

#include "store/CellValue.h"
#include "store/ContactTable.h"
#include "vcard/CardColumns.h"
#include "vcard/CardView.h"
#include "vcard/LineSource.h"
#include "vcard/VCardWriter.h"

#include <QBuffer>
#include <QStringEncoder>

using namespace CardColumns;

namespace {

const QString Name = QLatin1String(NameField.column);
const QString Notes = QLatin1String(NotesField.column);

// A value as the contact means it: a line break in any convention is one, and text that
// UTF-8 cannot hold is what a card would hold for it.
QString meaning(const QString &value)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = utf8(value);
    QString text = TextFromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The fields a sync compares: the card's own note in place of the notes.
ContactValues editable(const CardView &view)
{
    ContactValues fields = view.row;
    fields.insert(Notes, view.note);
    return fields;
}

// Whether the patched card reads back as the fields meant, with the UID and every line the
// notes showed for properties without a field as before.
bool readsBackAs(const QByteArray &patched, const ContactValues &to, const CardView &before)
{
    const CardView after = ViewCard(patched);
    if (!after.readable || after.uid != before.uid || meaning(after.shown) != meaning(before.shown))
        return false;
    const ContactValues fields = editable(after);
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        if (meaning(fields.value(column)) != meaning(to.value(column)))
            return false;
    }
    return true;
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

bool isQuotedPrintable(const VCardProperty &property)
{
    const QStringList encodings = property.parameters.value(QStringLiteral("ENCODING"));
    return encodings.contains(QStringLiteral("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

bool holdsLineBreak(const VCardProperty &property)
{
    for (const QString &component : property.components) {
        if (component.contains(u'\r') || component.contains(u'\n'))
            return true;
    }
    return false;
}

// The property as read, to be written anew in UTF-8 with escapes: a former encoding or
// character set no longer applies.
VCardProperty plain(const VCardProperty &read)
{
    VCardProperty property = read;
    property.parameters.remove(QStringLiteral("ENCODING"));
    property.parameters.remove(QStringLiteral("CHARSET"));
    property.firstLine = property.lastLine = 0;
    return property;
}

// One property of the patched card: as the card held it (its lines), or written anew.
struct Slot {
    VCardProperty read; // an added property has no lines
    std::optional<VCardProperty> written;
    bool removed = false;
};

class CardPatcher {
public:
    // False when the card cannot be read whole.
    bool Read(const QByteArray &card)
    {
        VCard read;
        if (!ReadFirstCard(card, read))
            return false;
        m_before = ViewOfCard(read);
        m_carriers = m_before.sources;
        m_begin = read.line;
        for (const VCardProperty &property : std::as_const(read.properties)) {
            // Version 2.1 knows no escaped line break.
            m_version21 = m_version21 || (property.name == u"VERSION" && property.Text().trimmed() == u"2.1");
            m_slots << Slot{property, std::nullopt, false};
        }
        return m_before.readable && readLines(card, read.properties.isEmpty() ? m_begin : read.properties.last().lastLine);
    }

    const CardView &Before() const { return m_before; }

    void Change(const ContactValues &to)
    {
        const ContactValues now = editable(m_before);
        for (const ContactField &field : ContactFields) {
            const QString column = QLatin1String(field.column);
            if (meaning(now.value(column)) == meaning(to.value(column)))
                continue;
            if (column == Name)
                changeName(to.value(column));
            else if (column == Notes)
                changeNote(to.value(column));
            else
                changeValue(At(field), to.value(column));
        }
    }

    // Each number and e-mail address names its field, so that none moves into another.
    void NameFields()
    {
        for (const QList<TypedColumn> *kind : {&TelephoneColumns(), &EmailColumns()}) {
            for (const TypedColumn &column : *kind) {
                const qsizetype carrier = m_carriers[size_t(column.field)];
                if (carrier < 0)
                    continue;
                Slot &slot = m_slots[carrier];
                VCardProperty property = slot.written.value_or(plain(slot.read));
                property.parameters.insert(ColumnParameter(), {Column(column.field)});
                slot.written = property;
            }
        }
    }

    // The properties in their order, each with the empty lines before it, so that a line
    // that begins with a blank after an empty one still starts a property of its own.
    QByteArray Text() const
    {
        QByteArray out = "BEGIN:VCARD\r\n";
        qint64 next = m_begin + 1;
        for (const Slot &slot : m_slots) {
            for (; slot.read.firstLine > 0 && next < slot.read.firstLine; ++next)
                out += m_lines.at(next - 1) + "\r\n";
            if (slot.read.firstLine > 0)
                next = slot.read.lastLine + 1;
            if (slot.removed)
                continue;
            if (slot.written)
                append(out, *slot.written);
            else
                appendLines(out, slot.read);
        }
        out += "END:VCARD\r\n";
        return out;
    }

private:
    // The lines up to the card's last property's; false when one of the card's is too long to
    // be kept whole.
    bool readLines(const QByteArray &card, qint64 last)
    {
        QBuffer buffer;
        buffer.setData(card);
        buffer.open(QIODevice::ReadOnly);
        LineSource lines(buffer);
        while (m_lines.size() < last && lines.Next()) {
            if (lines.LineTooLong() && lines.LineNumber() > m_begin)
                return false;
            m_lines << lines.Line();
        }
        return m_lines.size() == last;
    }

    void append(QByteArray &out, const VCardProperty &property) const
    {
        if (m_version21 && holdsLineBreak(property))
            VCardWriter::AppendQuotedPrintable(out, property);
        else
            VCardWriter::AppendProperty(out, property);
    }

    // A soft line break that ends a quoted-printable value was read as nothing because END
    // followed; it must not join the line after it now.
    void appendLines(QByteArray &out, const VCardProperty &read) const
    {
        for (qint64 number = read.firstLine; number <= read.lastLine; ++number) {
            QByteArray line = m_lines.at(number - 1);
            if (number == read.lastLine && isQuotedPrintable(read) && line.endsWith('='))
                line.chop(1);
            out += line + "\r\n";
        }
    }

    qsizetype first(const QString &name) const
    {
        for (qsizetype i = 0; i < m_slots.size(); ++i) {
            if (!m_slots.at(i).removed && m_slots.at(i).read.name == name)
                return i;
        }
        return -1;
    }

    // The property keeps its group and parameters and takes the new value. A number that is
    // a tel: URI stays one.
    void replace(qsizetype index, const QStringList &components)
    {
        Slot &slot = m_slots[index];
        VCardProperty property = slot.written.value_or(plain(slot.read));
        const bool uri = property.Parameter(QStringLiteral("VALUE")).compare(u"uri", Qt::CaseInsensitive) == 0;
        const auto isTelUri = [](const QString &text) { return text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive); };
        const bool telUri = property.name == u"TEL" && uri && (isTelUri(property.Text()) || isTelUri(components.value(0)));
        property.components = components;
        if (telUri)
            property.components.first().prepend(QLatin1String("tel:"));
        slot.written = property;
    }

    // The property at index takes the value; none there, it is added. Its place then.
    qsizetype set(qsizetype index, const VCardProperty &value)
    {
        if (index >= 0) {
            replace(index, value.components);
            return index;
        }
        m_slots << Slot{value, value, false};
        return m_slots.size() - 1;
    }

    // FN where the name was read from one, else the first; N where it names the person.
    void changeName(const QString &to)
    {
        const qsizetype named = m_carriers[size_t(At(NameField))];
        const bool fromFn = named >= 0 && m_slots.at(named).read.name == u"FN";
        set(fromFn ? named : first(QStringLiteral("FN")), written(Name, to, QStringLiteral("FN")));
        set(first(QStringLiteral("N")), written(Name, to, QStringLiteral("N")));
    }

    // The note is the card's NOTE properties together: the first takes the new note, the
    // others go.
    void changeNote(const QString &to)
    {
        const qsizetype note = first(QStringLiteral("NOTE"));
        for (qsizetype i = note + 1; note >= 0 && i < m_slots.size(); ++i) {
            if (m_slots.at(i).read.name == u"NOTE")
                m_slots[i].removed = true;
        }
        if (to.isEmpty() && note >= 0)
            m_slots[note].removed = true;
        else if (!to.isEmpty())
            set(note, written(Notes, to, QStringLiteral("NOTE")));
    }

    void changeValue(int field, const QString &to)
    {
        qsizetype &carrier = m_carriers[size_t(field)];
        const QString &column = Column(field);
        if (!to.isEmpty()) {
            carrier = set(carrier, written(column, to, propertyOf(column)));
            return;
        }
        if (carrier >= 0)
            m_slots[carrier].removed = true;
        carrier = -1;
    }

    QList<QByteArray> m_lines; // line n of the card at n - 1
    QList<Slot> m_slots;
    CardView m_before;
    FieldSources m_carriers = NoSources(); // the slot that holds each field's value
    qint64 m_begin = 0;
    bool m_version21 = false;
};

} // namespace

std::optional<QByteArray> PatchCard(const QByteArray &card, const ContactValues &to)
{
    CardPatcher patcher;
    if (!patcher.Read(card))
        return std::nullopt;
    patcher.Change(to);
    QByteArray patched = patcher.Text();
    if (readsBackAs(patched, to, patcher.Before()))
        return patched;
    patcher.NameFields();
    patched = patcher.Text();
    if (readsBackAs(patched, to, patcher.Before()))
        return patched;
    return std::nullopt;
}
