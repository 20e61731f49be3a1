#pragma once

#include "vcard/ContactCard.h"

#include <QByteArray>

// A card that another program wrote, with the fields of its contact that changed here put
// into it and nothing else touched: every property that holds no field, or a field that
// did not change (a photo, groups, a phone's own properties), goes back as it came, only
// with CR LF line ends. Rewriting the whole card from the twelve fields would drop them.
//
// `from` holds the fields as the card shows them and `to` as they are to be, the notes
// column holding the card's own note in both (CardView::note). A changed field replaces the
// value of the property it came from, keeping that property's parameters; a field that
// became empty removes it; a field that was empty adds a property as the export writes it.
QByteArray PatchCard(const QByteArray &card, const ContactValues &from, const ContactValues &to);
