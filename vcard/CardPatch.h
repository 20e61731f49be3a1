#pragma once

#include "vcard/ContactCard.h"

#include <QByteArray>

#include <optional>

// A card that another program wrote, with the fields of its contact that changed here put
// into it and nothing else touched: every property that holds no field, or a field that
// did not change (a photo, groups, a phone's own properties), goes back as its lines came,
// only with CR LF line ends. Rewriting the whole card from the twelve fields would drop them.
//
// `to` holds the fields as they are to be, the notes column holding the card's own note
// (CardView::note). A changed field replaces the value of the property it was read from,
// keeping that property's parameters; a field that became empty removes it; a field that was
// empty adds a property as the export writes it. Where another number or e-mail address
// would then move into a field that is not its own, each names its field.
//
// Nothing when no such patch reads back as `to` with all else the card held: the card is
// cut short or unreadable, or a field cannot be emptied without another property of its
// kind taking it (a second address, an eighth number). Such a card must not be sent.
std::optional<QByteArray> PatchCard(const QByteArray &card, const ContactValues &to);
