/*
 * Writes a contact's fields as vCard properties and holds the tables that reading and writing
 * share: the column names by field index, the telephone and e-mail fields with their TYPE
 * parameters, and the parameter that names a field. CardFromContact always writes FN and N, then
 * UID, ADR, the numbers in table order, URL, the e-mail addresses and NOTE, each only when its
 * field holds text. ContactKeysOfUid turns a UID back into the forms a key may hold it in.
 */
#include "vcard/ContactCard.h"

#include "vcard/CardColumns.h"

#include <QUuid>

using namespace CardColumns;

namespace {

// before is the field that, while it is empty, makes the written property name its own field; -1
// means none.
TypedColumn typed(const ContactField &field, const QStringList &types, const ContactField *before = nullptr)
{
    return {At(field), {{QStringLiteral("TYPE"), types}}, before ? At(*before) : -1};
}

const QString Key = QLatin1String(KeyColumn);
const QString Name = Column(At(NameField));
const QString Address = Column(At(AddressField));
const QString Website = Column(At(WebsiteField));
const QString Notes = Column(At(NotesField));
const QString UrnUuid = QStringLiteral("urn:uuid:");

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
    // For "Ann Marie Lee" the last space gives family "Lee" and given "Ann Marie"; for "Cher"
    // lastIndexOf is -1, so mid(0) makes the whole word the family name and the given name is
    // empty.
    return {trimmed.mid(space + 1), space < 0 ? QString() : trimmed.left(space).trimmed(), QString(), QString(),
            QString()};
}

QString uid(const QString &key)
{
    const QUuid uuid = QUuid::fromString(key);
    return uuid.isNull() ? key : UrnUuid + uuid.toString(QUuid::WithoutBraces);
}

void appendTyped(QList<VCardProperty> &card, const QString &name, const QList<TypedColumn> &columns,
                 const ContactValues &contact)
{
    for (const TypedColumn &typed : columns) {
        const QString value = contact.value(Column(typed.field));
        if (value.isEmpty())
            continue;
        VCardProperty written = property(name, {value});
        written.parameters = typed.parameters;
        // Reading puts a number or e-mail address into the first empty field of its kind, so a
        // second one written while the first field is empty would come back in the first; naming
        // its field keeps it in place.
        if (typed.before >= 0 && contact.value(Column(typed.before)).isEmpty())
            written.parameters.insert(ColumnParameter(), {Column(typed.field)});
        card << std::move(written);
    }
}

} // namespace

namespace CardColumns {

const QString &Column(int field)
{
    // Built once, in ContactFields order, so a field's index in that list is the index of its
    // column name.
    static const QStringList names = [] {
        QStringList columns;
        for (const ContactField &each : ContactFields)
            columns << QLatin1String(each.column);
        return columns;
    }();
    return names.at(field);
}

const QList<TypedColumn> &TelephoneColumns()
{
    // The numbers are written in this order.
    static const QList<TypedColumn> columns = {
        typed(Home1Field, {QStringLiteral("HOME"), QStringLiteral("VOICE")}),
        typed(Home2Field, {QStringLiteral("CELL")}),
        typed(Fax1Field, {QStringLiteral("HOME"), QStringLiteral("FAX")}),
        typed(Biz1Field, {QStringLiteral("WORK"), QStringLiteral("VOICE")}),
        typed(Biz2Field, {QStringLiteral("WORK"), QStringLiteral("VOICE")}, &Biz1Field),
        typed(Fax2Field, {QStringLiteral("WORK"), QStringLiteral("FAX")}),
    };
    return columns;
}

const QList<TypedColumn> &EmailColumns()
{
    static const QList<TypedColumn> columns = {
        typed(Email1Field, {QStringLiteral("INTERNET")}),
        typed(Email2Field, {QStringLiteral("INTERNET")}, &Email1Field),
    };
    return columns;
}

const QString &ColumnParameter()
{
    static const QString name = QStringLiteral("X-PELMORA-FIELD");
    return name;
}

} // namespace CardColumns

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
    appendTyped(card, QStringLiteral("TEL"), TelephoneColumns(), contact);
    if (!contact.value(Website).isEmpty())
        card << property(QStringLiteral("URL"), {contact.value(Website)});
    appendTyped(card, QStringLiteral("EMAIL"), EmailColumns(), contact);
    if (!contact.value(Notes).isEmpty())
        card << property(QStringLiteral("NOTE"), {contact.value(Notes)});
    return card;
}


// A key that is a GUID was written as urn:uuid: and the GUID in lower case, whatever form
// the key held it in; Pelmora's own keys hold it in upper case without braces.
QStringList ContactKeysOfUid(const QString &uid)
{
    // The urn:uuid: prefix is dropped in any letter case; text that is then no UUID is its own
    // only key.
    const QString guid = uid.startsWith(UrnUuid, Qt::CaseInsensitive) ? uid.mid(UrnUuid.size()) : uid;
    if (QUuid::fromString(guid).isNull())
        return {uid};
    // Hexadecimal digits and hyphens: their letter case is ASCII's.
    const QByteArray bare = (guid.startsWith(u'{') ? guid.mid(1, guid.size() - 2) : guid).toLatin1();
    QStringList keys = {uid};
    // Keys come as the UID itself, then upper case bare and braced, then lower case bare and
    // braced, each form only once.
    for (const QString &form : {QString::fromLatin1(bare.toUpper()), QString::fromLatin1(bare.toLower())}) {
        for (const QString &key : {form, u'{' + form + u'}'}) {
            if (!keys.contains(key))
                keys << key;
        }
    }
    return keys;
}
