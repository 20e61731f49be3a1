#pragma once

#include "vcard/ContactCard.h"

#include <QByteArray>
#include <QString>

// A card as the contact it makes, by the same mapping as a file's import, with the card's
// own note told apart from the lines the notes show for properties without a field: a
// person may change the note, the other lines only say what the card also holds.
struct CardView {
    bool readable = false; // a whole card with a name
    QString uid;
    ContactValues row;     // the twelve fields as the contact shows them
    QString note;          // the card's NOTE text
    QString shown;         // the labelled lines of the properties without a field
    FieldSources sources = NoSources(); // the property each field of the row was read from
};

// The first card in the text; not readable when there is none, it is cut short or it has
// no name.
CardView ViewCard(const QByteArray &card);
// A card read whole.
CardView ViewOfCard(const VCard &read);
// The first card in the text, read whole; false when there is none or it cannot be read whole.
bool ReadFirstCard(const QByteArray &text, VCard &card);
