#pragma once

#include "vcard/ContactCard.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class StaticQuery;

// The contacts as a sync reads and writes them: whole rows by key, through the statements
// every command runs.
namespace SyncRows {

// Every contact, its key to its twelve fields, read in pieces that leave the file free
// between them: a row another program changes meanwhile is found by the check before it is
// written.
QHash<QString, ContactValues> ReadAll(const QString &connectionName);
// The row's contact as it is now, or an empty map when the key has none.
ContactValues Read(StaticQuery &query, const QString &key);
// A value as it means: each line break (CR LF, a lone CR, a lone LF) as CR LF, the way a
// card is read. Other programs write line breaks as they please; a value is the same
// whatever the convention.
QString Meaning(const QString &value);
// The fields of `row`, where a field means what it means in `now` with the text it has there:
// a value that did not change is never written back in another convention.
ContactValues KeepingText(const ContactValues &now, const ContactValues &row);
// A short digest of what the twelve fields mean, equal for equal rows: a row whose digest
// is the one the last sync wrote has not changed since.
QByteArray Fingerprint(const ContactValues &row);
// Stores the fields under the key, as a new row when the key has none.
void Write(StaticQuery &query, const QString &key, const ContactValues &row);
void Delete(StaticQuery &query, const QString &key);

} // namespace SyncRows
