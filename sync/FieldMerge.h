#pragma once

#include "vcard/CardView.h"
#include "vcard/ContactCard.h"

#include <QStringList>

// The fields a sync compares and merges: eleven as the contact holds them, and in place of
// the notes the card's own note, each line break as CR LF. The lines the notes show for a card's properties without a
// field (an organisation, a birthday) are the card's, not the person's to send back.
ContactValues EditableOfCard(const CardView &card);
// A row's fields as they would be sent, each line break as a card's, measured against the card it was last synced with
// (null for a contact never synced): the notes without the lines shown for that card.
ContactValues EditableOfRow(const ContactValues &row, const CardView *base);

struct MergedFields {
    ContactValues fields;
    // The fields both sides changed to different values, by their labels.
    QStringList conflicts;
};

// Field by field against what both sides last agreed on (`base`; empty for two copies
// that never met, where a value on one side only is taken): a field changed on one side
// takes that change, also where the other side emptied it. A field both changed to
// different values keeps this side's value, and the server's value becomes a labelled line
// of the note, so that neither is lost.
MergedFields MergeFields(const ContactValues &here, const ContactValues &base, const ContactValues &server);
