// A card read into the columns of a contact: RowFromCard, and ContactFromCard by column name.
#include "vcard/CardColumns.h"
#include "vcard/ContactCard.h"

#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

using namespace CardColumns;

namespace {

constexpr int NameAt = At(NameField);
constexpr int AddressAt = At(AddressField);
constexpr int WebsiteAt = At(WebsiteField);
constexpr int NotesAt = At(NotesField);

// The fields a value may go to, the first empty one taking it.
using Places = QVarLengthArray<int, 4>;

const Places VoicePlaces = {At(Home1Field), At(Home2Field), At(Biz1Field), At(Biz2Field)};
const Places FaxPlaces = {At(Fax1Field), At(Fax2Field)};
const Places EmailPlaces = {At(Email1Field), At(Email2Field)};

const QString Type = QStringLiteral("TYPE");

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

// The kind in brackets after a label is a short word or two; a card may name thousands of
// types, which are not all copied into the notes.
constexpr qsizetype LongestKind = 60;

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Each CR LF, lone CR and lone LF as CR LF.
QString withCrLf(const QString &text)
{
    const qsizetype breaks = std::count_if(text.begin(), text.end(), isLineBreak);
    if (breaks == 0)
        return text;
    QString lines(text.size() + breaks, Qt::Uninitialized);
    QChar *out = lines.data();
    for (const QChar *c = text.cbegin(); c != text.cend(); ++c) {
        if (!isLineBreak(*c)) {
            *out++ = *c;
            continue;
        }
        *out++ = u'\r';
        *out++ = u'\n';
        if (*c == u'\r' && c + 1 != text.cend() && *(c + 1) == u'\n')
            ++c;
    }
    lines.truncate(out - lines.constData());
    return lines;
}

// The parts that are not empty, with the separator between them.
QString joinedParts(const QStringList &parts, QStringView separator)
{
    QString joined;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// Properties whose value is made of parts, separated by semicolons; in any other a semicolon
// is text, as version 2.1 writes it unescaped.
bool isStructured(const VCardProperty &property)
{
    const QString &name = property.name;
    return name == u"N" || name == u"ADR" || name == u"ORG" || name == u"GENDER";
}

// A value of parts is empty when every part is; any other when its text is, so that a
// value of only a semicolon is kept.
bool isEmptyValue(const VCardProperty &property)
{
    if (!isStructured(property))
        return property.components.size() < 2 && property.components.value(0).isEmpty();
    return std::all_of(property.components.cbegin(), property.components.cend(),
                       [](const QString &part) { return part.isEmpty(); });
}

bool hasType(const QStringList &types, QStringView type)
{
    return std::any_of(types.cbegin(), types.cend(),
                       [type](const QString &one) { return one.compare(type, Qt::CaseInsensitive) == 0; });
}

// A number is a tel: URI only where the card says its value is one; otherwise "tel:" is text
// of the number as it was stored.
QString telephoneNumber(const VCardProperty &number)
{
    const QString text = number.Text();
    const bool uri = number.Parameter(QStringLiteral("VALUE")).compare(u"uri", Qt::CaseInsensitive) == 0;
    return uri && text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? text.mid(4) : text;
}

// Each part of an address on a line of its own: post office box, extended address, street,
// locality, region, postal code, country.
QString addressLines(const VCardProperty &address)
{
    return joinedParts(address.components, u"\r\n");
}

// Prefix, given, additional and family names and suffix, as the card writes them.
QString nameFromParts(const VCardProperty &name)
{
    const QStringList &parts = name.components;
    return joinedParts({parts.value(3), parts.value(1), parts.value(2), parts.value(0), parts.value(4)}, u" ");
}

// Apple writes a grouped property's label as _$!<Mobile>!$_ for its own labels.
QString groupLabel(QString label)
{
    if (label.startsWith(QLatin1String("_$!<")) && label.endsWith(QLatin1String(">!$_")))
        label = label.mid(4, label.size() - 8);
    return label;
}

QString shortKind(const QString &kind)
{
    return kind.size() > LongestKind ? kind.left(LongestKind) + QChar(0x2026) : kind;
}

// The field a value names as the one it was written from, where that is one of its kind.
int writtenFrom(const VCardProperty &value, const QList<TypedColumn> &ofItsKind)
{
    if (!value.parameters.contains(ColumnParameter()))
        return -1;
    const QString named = value.Parameter(ColumnParameter()).toLower();
    for (const TypedColumn &column : ofItsKind) {
        if (Column(column.field) == named)
            return column.field;
    }
    return -1;
}

// Where a number belongs by its types; an untyped number has no place of its own and later
// fills whatever telephone field is left.
Places telephonePlaces(const VCardProperty &number)
{
    const int named = writtenFrom(number, TelephoneColumns());
    if (named >= 0)
        return {named};
    const QStringList types = number.parameters.value(Type);
    if (hasType(types, u"FAX"))
        return {hasType(types, u"WORK") ? At(Fax2Field) : At(Fax1Field)};
    if (hasType(types, u"CELL"))
        return {At(Home2Field)};
    if (hasType(types, u"WORK"))
        return {At(Biz1Field), At(Biz2Field)};
    if (hasType(types, u"HOME"))
        return {At(Home1Field)};
    return {};
}

Places emailPlaces(const VCardProperty &address)
{
    const int named = writtenFrom(address, EmailColumns());
    return named >= 0 ? Places{named} : EmailPlaces;
}

// One card read into the fields; what finds no field becomes a labelled line of the notes.
class CardReading {
public:
    explicit CardReading(const VCard &card)
        : m_placed(card.properties.size(), false)
    {
        for (const VCardProperty &property : card.properties) {
            if (property.name == u"X-ABLABEL" && !property.group.isEmpty())
                m_groupLabels.insert(property.group.toUpper(), groupLabel(property.Text()));
            else if (property.name == u"UID" && m_uid.isEmpty())
                m_uid = property.Text();
        }
        placeTelephones(card);
        for (qsizetype i = 0; i < card.properties.size(); ++i) {
            if (!m_placed[i])
                take(card.properties.at(i), i);
        }
    }

    // Called once: the fields move into the row.
    CardRow TakeRow()
    {
        CardRow row;
        row.fields = std::move(m_fields);
        row.fields[size_t(NameAt)] = withCrLf(name());
        row.fields[size_t(NotesAt)] = (m_notes + m_labelled).join(QStringLiteral("\r\n"));
        row.named = m_hasName || m_hasNameParts;
        row.binaryLeftOut = m_binaryLeftOut;
        row.uid = std::move(m_uid);
        row.sources = m_sources;
        row.sources[size_t(NameAt)] = namedByParts() ? m_nameFromPartsSource : m_nameSource;
        return row;
    }

private:
    // FN as written, unless it is blank and N names the person: a name written as blanks
    // comes back as it was, since its N is empty.
    bool namedByParts() const { return m_name.trimmed().isEmpty() && !m_nameFromParts.isEmpty(); }
    QString name() const { return namedByParts() ? m_nameFromParts : m_name; }

    // Numbers go to the fields of their types first, in the card's order; those left over
    // fill the empty fields of their kind (fax or voice) in table order.
    void placeTelephones(const VCard &card)
    {
        QVarLengthArray<qsizetype, 8> leftOver;
        for (qsizetype i = 0; i < card.properties.size(); ++i) {
            const VCardProperty &number = card.properties.at(i);
            if (number.name != u"TEL" || number.binary || isEmptyValue(number))
                continue;
            if (fillFirstEmpty(telephonePlaces(number), telephoneNumber(number), i))
                m_placed[i] = true;
            else
                leftOver << i;
        }
        for (const qsizetype i : leftOver) {
            const VCardProperty &number = card.properties.at(i);
            const Places &ofItsKind = hasType(number.parameters.value(Type), u"FAX") ? FaxPlaces : VoicePlaces;
            m_placed[i] = fillFirstEmpty(ofItsKind, telephoneNumber(number), i);
        }
    }

    bool fillFirstEmpty(const Places &places, const QString &value, qsizetype source)
    {
        for (const int field : places) {
            if (m_fields[size_t(field)].isEmpty()) {
                m_fields[size_t(field)] = withCrLf(value);
                m_sources[size_t(field)] = source;
                return true;
            }
        }
        return false;
    }

    void take(const VCardProperty &property, qsizetype index)
    {
        const QString &name = property.name;
        if (property.binary) {
            ++m_binaryLeftOut;
            return;
        }
        // The first FN that is not blank names the contact.
        if (name == u"FN" && (!m_hasName || (m_name.trimmed().isEmpty() && !property.Text().trimmed().isEmpty()))) {
            m_hasName = true;
            m_name = property.Text();
            m_nameSource = index;
            return;
        }
        if (name == u"N") {
            m_hasNameParts = true;
            if (m_nameFromParts.isEmpty()) {
                m_nameFromParts = nameFromParts(property);
                m_nameFromPartsSource = index;
            }
            return;
        }
        if (CardBookkeeping.contains(name) || isEmptyValue(property))
            return;
        if (name == u"NOTE")
            m_notes << withCrLf(property.Text());
        else if (!takenIntoField(property, index))
            m_labelled << labelledLine(property);
    }

    // An address, a web site or an e-mail address goes to its field while that is empty.
    bool takenIntoField(const VCardProperty &property, qsizetype index)
    {
        if (property.name == u"ADR")
            return fillFirstEmpty({AddressAt}, addressLines(property), index);
        if (property.name == u"URL")
            return fillFirstEmpty({WebsiteAt}, property.Text(), index);
        if (property.name == u"EMAIL")
            return fillFirstEmpty(emailPlaces(property), property.Text(), index);
        return false;
    }

    // "Label (types): value", the types being a grouped property's own label where it has one.
    QString labelledLine(const VCardProperty &property) const
    {
        QString line = Labels.value(property.name, property.name);
        const QString types = property.parameters.value(Type).join(QStringLiteral(", ")).toLower();
        const QString kind = m_groupLabels.value(property.group.toUpper(), types);
        if (!kind.isEmpty())
            line += QStringLiteral(" (") + shortKind(kind) + u')';
        QString value;
        if (property.name == u"TEL")
            value = telephoneNumber(property);
        else
            value = isStructured(property) ? joinedParts(property.components, u", ") : property.Text();
        return withCrLf(line + QStringLiteral(": ") + value);
    }

    std::array<QString, FieldCount> m_fields;
    FieldSources m_sources = NoSources();
    qsizetype m_nameSource = -1;
    qsizetype m_nameFromPartsSource = -1;
    bool m_hasName = false;
    bool m_hasNameParts = false;
    QString m_name;
    QString m_nameFromParts;
    QString m_uid;
    QStringList m_notes;
    QStringList m_labelled;
    QHash<QString, QString> m_groupLabels;
    QVarLengthArray<bool, 32> m_placed;
    int m_binaryLeftOut = 0;
};

} // namespace

CardRow RowFromCard(const VCard &card)
{
    return CardReading(card).TakeRow();
}

CardContact ContactFromCard(const VCard &card)
{
    CardRow row = RowFromCard(card);
    CardContact contact;
    contact.fields.reserve(FieldCount);
    for (int i = 0; i < FieldCount; ++i)
        contact.fields.insert(Column(i), std::move(row.fields[size_t(i)]));
    contact.named = row.named;
    contact.binaryLeftOut = row.binaryLeftOut;
    contact.uid = std::move(row.uid);
    contact.sources = row.sources;
    return contact;
}
