#pragma once

#include "store/ContactTable.h"
#include "vcard/VCard.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <iterator>

// A contact as the table holds it, by column name: pkcontact and the twelve fields.
using ContactValues = QHash<QString, QString>;
// The twelve fields in the field table's order (store/ContactTable.h).
using FieldTexts = std::array<QString, std::size(ContactFields)>;

// The card a contact is written as: its name, address, numbers, web site, e-mail addresses,
// notes and its key as UID (urn:uuid:KEY for a key that is a GUID). Empty fields are left out.
QList<VCardProperty> CardFromContact(const ContactValues &contact);

// For each field, the place of the property it was read from among a card's properties.
using FieldSources = std::array<qsizetype, std::size(ContactFields)>;
constexpr FieldSources NoSources()
{
    FieldSources none{};
    for (qsizetype &source : none)
        source = -1;
    return none;
}

// A card's contact: the twelve fields (no key), with whatever has no column of its own kept
// as labelled lines in the notes. Line breaks become CR LF, as the address book keeps them.
template <class Fields>
struct ContactOfCard {
    Fields fields;
    // A card with no name at all (neither FN nor N) cannot be a contact. A name of blanks,
    // or an empty one, is still a name: such a contact is written, so it must come back.
    bool named = false;
    // Photos and other binary values, which are not kept.
    int binaryLeftOut = 0;
    // The card's UID; empty when it has none.
    QString uid;
    // For each field, the place among the card's properties of the one it was read from; -1
    // where none gave it. The notes, which many properties may give, have none.
    FieldSources sources = NoSources();
};
// The fields by column name, as the sync engine compares contacts.
using CardContact = ContactOfCard<ContactValues>;
CardContact ContactFromCard(const VCard &card);
// The fields in the table's order, as an import stores them: an import of thousands of
// cards makes no table of names for each.
using CardRow = ContactOfCard<FieldTexts>;
CardRow RowFromCard(const VCard &card);

// The contact keys a card's UID may name, the likeliest first: the UID itself and, for a
// GUID (urn:uuid:... as CardFromContact writes it, or bare), the forms a key holds it in.
// At most five.
QStringList ContactKeysOfUid(const QString &uid);
