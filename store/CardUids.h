#pragma once

#include <QString>

class StaticQuery;

// The UID of every card that came in from a vCard file or a server, with the contact it
// became, so that a card that comes again finds its contact instead of making a second
// one. The UIDs live in a table of their own, card_uids, made when first needed: the table
// contacts keeps its shape for every other program that reads the file. Each routine runs
// its statement on query and throws DatabaseError.
namespace CardUids {

// Makes the table where the file has none yet.
void Prepare(StaticQuery &query);
// The key of the contact that the card uid became; empty when none did.
QString ContactOf(StaticQuery &query, const QString &uid);
// Remembers that the card uid is the contact key, in place of what it was before.
void Remember(StaticQuery &query, const QString &uid, const QString &key);

// The statements of ContactOf (a uid) and Remember (a uid, then a key), for a caller that
// prepares them once for many cards.
extern const QString ContactOfStatement;
extern const QString RememberStatement;

} // namespace CardUids
