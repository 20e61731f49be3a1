#include "vcard/ContactCard.h"

#include "store/ContactTable.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace {

QString columnOf(const ContactField &field)
{
    return QLatin1String(field.column);
}

const QString Key = QLatin1String(KeyColumn);
const QString Name = columnOf(NameField);
const QString Address = columnOf(AddressField);
const QString Website = columnOf(WebsiteField);
const QString Notes = columnOf(NotesField);
const QStringList VoiceColumns = {columnOf(Home1Field), columnOf(Home2Field), columnOf(Biz1Field), columnOf(Biz2Field)};
const QStringList FaxColumns = {columnOf(Fax1Field), columnOf(Fax2Field)};

// Names the column a value was written from, where its type and place alone would bring it
// back into another one: a second work number or e-mail address without a first. Other
// programs pass over parameters they do not know.
const QString ColumnParameter = QStringLiteral("X-PELMORA-FIELD");

// How the columns of numbers and e-mail addresses are written; reading sorts them back the
// same way (see CardReading below).
struct TypedColumn {
    QString column;
    // TYPE and its values, made once: every property written shares them.
    QMap<QString, QStringList> parameters;
    // The column of the same kind that reading fills before this one.
    QString before;
};

TypedColumn typed(const ContactField &field, const QStringList &types, const ContactField *before = nullptr)
{
    return {columnOf(field), {{QStringLiteral("TYPE"), types}}, before ? columnOf(*before) : QString()};
}

const QList<TypedColumn> TelephoneColumns = {
    typed(Home1Field, {QStringLiteral("HOME"), QStringLiteral("VOICE")}),
    typed(Home2Field, {QStringLiteral("CELL")}),
    typed(Fax1Field, {QStringLiteral("HOME"), QStringLiteral("FAX")}),
    typed(Biz1Field, {QStringLiteral("WORK"), QStringLiteral("VOICE")}),
    typed(Biz2Field, {QStringLiteral("WORK"), QStringLiteral("VOICE")}, &Biz1Field),
    typed(Fax2Field, {QStringLiteral("WORK"), QStringLiteral("FAX")}),
};
const QList<TypedColumn> EmailColumns = {
    typed(Email1Field, {QStringLiteral("INTERNET")}),
    typed(Email2Field, {QStringLiteral("INTERNET")}, &Email1Field),
};

VCardProperty property(const QString &name, const QStringList &components)
{
    VCardProperty written;
    written.name = name;
    written.components = components;
    return written;
}

// The written name's last word as the family name and the words before it as given names:
// a guess, since the address book keeps one name; readers show FN, which holds it whole.
QStringList structuredName(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype space = trimmed.lastIndexOf(u' ');
    return {trimmed.mid(space + 1), space < 0 ? QString() : trimmed.left(space).trimmed(), QString(), QString(),
            QString()};
}

QString uid(const QString &key)
{
    const QUuid uuid = QUuid::fromString(key);
    return uuid.isNull() ? key : QStringLiteral("urn:uuid:") + uuid.toString(QUuid::WithoutBraces);
}

void appendTyped(QList<VCardProperty> &card, const QString &name, const QList<TypedColumn> &columns,
                 const ContactValues &contact)
{
    for (const TypedColumn &typed : columns) {
        if (contact.value(typed.column).isEmpty())
            continue;
        VCardProperty written = property(name, {contact.value(typed.column)});
        written.parameters = typed.parameters;
        if (!typed.before.isEmpty() && contact.value(typed.before).isEmpty())
            written.parameters.insert(ColumnParameter, {typed.column});
        card << std::move(written);
    }
}

} // namespace

QList<VCardProperty> CardFromContact(const ContactValues &contact)
{
    QList<VCardProperty> card;
    card.reserve(16); // more than a contact ever gives, so that the list is made once
    card << property(QStringLiteral("FN"), {contact.value(Name)})
         << property(QStringLiteral("N"), structuredName(contact.value(Name)));
    if (!contact.value(Key).isEmpty())
        card << property(QStringLiteral("UID"), {uid(contact.value(Key))});
    if (!contact.value(Address).isEmpty())
        card << property(QStringLiteral("ADR"), {QString(), QString(), contact.value(Address), QString(), QString(),
                                                 QString(), QString()});
    appendTyped(card, QStringLiteral("TEL"), TelephoneColumns, contact);
    if (!contact.value(Website).isEmpty())
        card << property(QStringLiteral("URL"), {contact.value(Website)});
    appendTyped(card, QStringLiteral("EMAIL"), EmailColumns, contact);
    if (!contact.value(Notes).isEmpty())
        card << property(QStringLiteral("NOTE"), {contact.value(Notes)});
    return card;
}

namespace {

// Properties about the card rather than the person: the file's version and maker, its
// revision and identity, and Apple's labels, which name the property they are grouped with.
const QSet<QString> CardBookkeeping = {
    QStringLiteral("VERSION"), QStringLiteral("PRODID"), QStringLiteral("REV"), QStringLiteral("UID"),
    QStringLiteral("CLIENTPIDMAP"), QStringLiteral("NAME"), QStringLiteral("PROFILE"), QStringLiteral("SOURCE"),
    QStringLiteral("X-ABLABEL")};

// How a property that has no column is labelled in the notes; others by their own name.
const QHash<QString, QString> Labels = {
    {QStringLiteral("FN"), QStringLiteral("Name")},
    {QStringLiteral("ADR"), QStringLiteral("Address")},
    {QStringLiteral("TEL"), QStringLiteral("Telephone")},
    {QStringLiteral("EMAIL"), QStringLiteral("E-mail")},
    {QStringLiteral("URL"), QStringLiteral("Web site")},
    {QStringLiteral("ORG"), QStringLiteral("Organisation")},
    {QStringLiteral("TITLE"), QStringLiteral("Title")},
    {QStringLiteral("ROLE"), QStringLiteral("Role")},
    {QStringLiteral("BDAY"), QStringLiteral("Birthday")},
    {QStringLiteral("ANNIVERSARY"), QStringLiteral("Anniversary")},
    {QStringLiteral("NICKNAME"), QStringLiteral("Nickname")},
    {QStringLiteral("CATEGORIES"), QStringLiteral("Categories")},
    {QStringLiteral("GEO"), QStringLiteral("Location")},
    {QStringLiteral("TZ"), QStringLiteral("Time zone")},
    {QStringLiteral("IMPP"), QStringLiteral("Instant messaging")},
    {QStringLiteral("LANG"), QStringLiteral("Language")},
    {QStringLiteral("GENDER"), QStringLiteral("Gender")},
    {QStringLiteral("RELATED"), QStringLiteral("Related")},
    {QStringLiteral("KIND"), QStringLiteral("Kind")},
    {QStringLiteral("LABEL"), QStringLiteral("Address label")},
    {QStringLiteral("SORT-STRING"), QStringLiteral("Sort as")},
    {QStringLiteral("FBURL"), QStringLiteral("Free/busy")},
    {QStringLiteral("CALURI"), QStringLiteral("Calendar")},
    {QStringLiteral("PHOTO"), QStringLiteral("Photo")},
    {QStringLiteral("LOGO"), QStringLiteral("Logo")},
    {QStringLiteral("SOUND"), QStringLiteral("Sound")},
    {QStringLiteral("KEY"), QStringLiteral("Key")},
    {QStringLiteral("AGENT"), QStringLiteral("Agent")},
    {QStringLiteral("MEMBER"), QStringLiteral("Member")},
};

QString withCrLf(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString lines;
    lines.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines += QLatin1String("\r\n");
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

bool isEmpty(const QStringList &parts)
{
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part.isEmpty(); });
}

QString joinedParts(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            filled << part;
    }
    return filled.join(separator);
}

// A number written as a tel: URI is taken as the number it names.
QString telephoneNumber(const VCardProperty &number)
{
    const QString text = number.Text();
    return text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? text.mid(4) : text;
}

// Each part of an address on a line of its own: post office box, extended address, street,
// locality, region, postal code, country.
QString addressLines(const VCardProperty &address)
{
    return joinedParts(address.components, QStringLiteral("\r\n"));
}

// Prefix, given, additional and family names and suffix, as the card writes them.
QString nameFromParts(const VCardProperty &name)
{
    const QStringList &parts = name.components;
    return joinedParts({parts.value(3), parts.value(1), parts.value(2), parts.value(0), parts.value(4)},
                       QStringLiteral(" "));
}

// Apple writes a grouped property's label as _$!<Mobile>!$_ for its own labels.
QString groupLabel(QString label)
{
    if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        label = label.mid(4, label.size() - 8);
    return label;
}

QStringList columnsOf(const QList<TypedColumn> &typed)
{
    QStringList columns;
    for (const TypedColumn &column : typed)
        columns << column.column;
    return columns;
}
const QStringList TelephoneColumnNames = columnsOf(TelephoneColumns);
const QStringList EmailColumnNames = columnsOf(EmailColumns);

// The columns a value may go to, the first empty one taking it: the one it was written
// from, where it names one of its kind, or those of its kind in order.
QStringList writtenFromOr(const VCardProperty &value, const QStringList &ofItsKind, const QStringList &otherwise)
{
    if (!value.parameters.contains(ColumnParameter))
        return otherwise;
    const QString named = value.Parameter(ColumnParameter).toLower();
    return ofItsKind.contains(named) ? QStringList{named} : otherwise;
}

// Where a number belongs by its types; an untyped number has no place of its own and later
// fills whatever telephone column is left.
QStringList telephoneColumns(const VCardProperty &number)
{
    QStringList byType;
    if (number.HasType(QStringLiteral("FAX")))
        byType = {columnOf(number.HasType(QStringLiteral("WORK")) ? Fax2Field : Fax1Field)};
    else if (number.HasType(QStringLiteral("CELL")))
        byType = {columnOf(Home2Field)};
    else if (number.HasType(QStringLiteral("WORK")))
        byType = {columnOf(Biz1Field), columnOf(Biz2Field)};
    else if (number.HasType(QStringLiteral("HOME")))
        byType = {columnOf(Home1Field)};
    return writtenFromOr(number, TelephoneColumnNames, byType);
}

// One card read into the columns; what finds no column becomes a labelled line of the notes.
class CardReading {
public:
    explicit CardReading(const VCard &card)
    {
        for (const VCardProperty &property : card.properties) {
            if (property.name == u"X-ABLABEL" && !property.group.isEmpty())
                m_groupLabels.insert(property.group.toUpper(), groupLabel(property.Text()));
        }
        placeTelephones(card);
        for (const VCardProperty &property : card.properties)
            take(property);
    }

    CardContact Contact() const
    {
        CardContact contact;
        contact.fields = m_fields;
        const QString name = withCrLf(m_name.isEmpty() ? m_nameFromParts : m_name);
        contact.fields.insert(Name, name);
        contact.fields.insert(Notes, (m_notes + m_labelled).join(QStringLiteral("\r\n")));
        contact.named = !name.trimmed().isEmpty();
        contact.binaryLeftOut = m_binaryLeftOut;
        return contact;
    }

private:
    // Numbers go to the columns of their types first, in the card's order; those left over
    // fill the empty columns of their kind (fax or voice) in table order.
    void placeTelephones(const VCard &card)
    {
        QList<const VCardProperty *> leftOver;
        for (const VCardProperty &number : card.properties) {
            if (number.name != u"TEL" || number.binary || number.Text().isEmpty())
                continue;
            if (fillFirstEmpty(telephoneColumns(number), telephoneNumber(number)))
                m_placed << &number;
            else
                leftOver << &number;
        }
        for (const VCardProperty *number : leftOver) {
            const QStringList &ofItsKind = number->HasType(QStringLiteral("FAX")) ? FaxColumns : VoiceColumns;
            if (fillFirstEmpty(ofItsKind, telephoneNumber(*number)))
                m_placed << number;
        }
    }

    bool fillFirstEmpty(const QStringList &columns, const QString &value)
    {
        for (const QString &column : columns) {
            if (m_fields.value(column).isEmpty()) {
                m_fields.insert(column, withCrLf(value));
                return true;
            }
        }
        return false;
    }

    void take(const VCardProperty &property)
    {
        const QString &name = property.name;
        if (property.binary) {
            ++m_binaryLeftOut;
            return;
        }
        if (CardBookkeeping.contains(name) || isEmpty(property.components) || m_placed.contains(&property))
            return;
        if (name == u"FN" && m_name.isEmpty())
            m_name = property.Text();
        else if (name == u"N")
            m_nameFromParts = m_nameFromParts.isEmpty() ? nameFromParts(property) : m_nameFromParts;
        else if (name == u"NOTE")
            m_notes << withCrLf(property.Text());
        else if (!takenIntoColumn(property))
            m_labelled << labelledLine(property);
    }

    // An address, a web site or an e-mail address goes to its column while that is empty.
    bool takenIntoColumn(const VCardProperty &property)
    {
        if (property.name == u"ADR")
            return fillFirstEmpty({Address}, addressLines(property));
        if (property.name == u"URL")
            return fillFirstEmpty({Website}, property.Text());
        if (property.name == u"EMAIL")
            return fillFirstEmpty(writtenFromOr(property, EmailColumnNames, EmailColumnNames), property.Text());
        return false;
    }

    // "Label (types): value", the types being a grouped property's own label where it has one.
    QString labelledLine(const VCardProperty &property) const
    {
        QString line = Labels.value(property.name, property.name);
        const QString types = property.parameters.value(QStringLiteral("TYPE")).join(QStringLiteral(", ")).toLower();
        const QString kind = m_groupLabels.value(property.group.toUpper(), types);
        if (!kind.isEmpty())
            line += QStringLiteral(" (") + kind + u')';
        const QString value = property.name == u"TEL" ? telephoneNumber(property)
                                                      : joinedParts(property.components, QStringLiteral(", "));
        return withCrLf(line + QStringLiteral(": ") + value);
    }

    ContactValues m_fields;
    QString m_name;
    QString m_nameFromParts;
    QStringList m_notes;
    QStringList m_labelled;
    QHash<QString, QString> m_groupLabels;
    QSet<const VCardProperty *> m_placed;
    int m_binaryLeftOut = 0;
};

} // namespace

CardContact ContactFromCard(const VCard &card)
{
    return CardReading(card).Contact();
}
