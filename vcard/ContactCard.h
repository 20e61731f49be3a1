#pragma once

#include "vcard/VCard.h"

#include <QHash>
#include <QString>

// A contact as the table holds it, by column name: pkcontact and the twelve fields.
using ContactValues = QHash<QString, QString>;

// The card a contact is written as: its name, address, numbers, web site, e-mail addresses,
// notes and its key as UID. Empty fields are left out.
QList<VCardProperty> CardFromContact(const ContactValues &contact);

// A card's contact: the twelve fields (no key), with whatever has no column of its own kept
// as labelled lines in the notes. Line breaks become CR LF, as the address book keeps them.
struct CardContact {
    ContactValues fields;
    // A card with no name at all cannot be a contact.
    bool named = false;
    // Photos and other binary values, which are not kept.
    int binaryLeftOut = 0;
};
CardContact ContactFromCard(const VCard &card);
