#include "sync/ContactMerge.h"

#include "store/BulkTransaction.h"
#include "store/ContactTable.h"
#include "store/PreparedStatement.h"
#include "store/Statements.h"
#include "sync/CardCarry.h"
#include "sync/FieldMerge.h"
#include "vcard/CardPatch.h"
#include "vcard/CardColumns.h"

namespace {

const QString Contacts = QStringLiteral("contacts");
// The sync's tables whose rows name a contact by its key.
const QStringList SyncTables = {QStringLiteral("sync_cards"), QStringLiteral("card_uids")};

bool tableExists(const QString &connectionName, const QString &table)
{
    PreparedStatement query(connectionName, QStringLiteral("select 1 from sqlite_master where type='table' and name=?"));
    query.BindTexts({table});
    return query.Next();
}

std::vector<SavedRow> storedRows(const QString &connectionName, const QString &table, const QString &key)
{
    PreparedStatement query(connectionName, QStringLiteral("select rowid,* from %1 where pkcontact=?").arg(table));
    query.BindTexts({key});
    std::vector<SavedRow> rows;
    while (query.Next()) {
        SavedRow row;
        for (int i = 0; i < query.ColumnCount(); ++i) {
            row.columns << query.ColumnName(i);
            row.cells << query.Cell(i);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each table's name rides in the row as its first column.
std::vector<SavedRow> syncRows(const QString &connectionName, const QStringList &keys)
{
    std::vector<SavedRow> rows;
    for (const QString &table : SyncTables) {
        if (!tableExists(connectionName, table))
            continue;
        for (const QString &key : keys) {
            for (SavedRow &row : storedRows(connectionName, table, key)) {
                row.columns.prepend(QString());
                row.cells.prepend(CellValue::FromText(table));
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

QString tableOf(const SavedRow &row)
{
    return QString::fromUtf8(row.cells.first().bytes());
}

bool sameRows(const std::vector<SavedRow> &a, const std::vector<SavedRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].columns != b[i].columns)
            return false;
        for (qsizetype c = 0; c < a[i].cells.size(); ++c) {
            const CellValue &x = a[i].cells.at(c);
            const CellValue &y = b[i].cells.at(c);
            if (x.kind() != y.kind() || x.bytes() != y.bytes() || x.integer() != y.integer() || x.real() != y.real())
                return false;
        }
    }
    return true;
}

// The row under its old rowid, unless a row added since holds that one.
void insertRow(const QString &connectionName, const QString &table, QStringList columns, QList<CellValue> cells)
{
    PreparedStatement taken(connectionName, QStringLiteral("select 1 from %1 where rowid=?").arg(table));
    taken.Bind({cells.first()});
    if (taken.Next()) {
        columns.removeFirst();
        cells.removeFirst();
    }
    taken.Reset();
    const QString marks = QStringLiteral("?,").repeated(int(cells.size())).chopped(1);
    PreparedStatement(connectionName,
                      QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(u','), marks))
        .Execute(cells);
}

void deleteKeys(const QString &connectionName, const QString &table, const QStringList &keys)
{
    PreparedStatement remove(connectionName, QStringLiteral("delete from %1 where pkcontact=?").arg(table));
    for (const QString &key : keys)
        remove.ExecuteTexts({key});
}

QString cellText(const SavedRow &row, const QString &column)
{
    const qsizetype at = row.columns.indexOf(column);
    return at < 0 ? QString() : TextFromUtf8(row.cells.at(at).bytes());
}

FieldTexts fieldTexts(const SavedRow &row)
{
    FieldTexts texts;
    for (int field = 0; field < CardColumns::FieldCount; ++field)
        texts[size_t(field)] = cellText(row, CardColumns::Column(field));
    return texts;
}

// The choices by the contacts still there: one that vanished leaves its fields to the first.
FieldChoices remaining(const FieldChoices &choices, const std::vector<int> &present)
{
    FieldChoices now = FirstValues();
    for (size_t field = 0; field < now.size(); ++field) {
        for (size_t i = 0; i < present.size(); ++i) {
            if (present[i] == choices[field])
                now[field] = int(i);
        }
    }
    return now;
}

void writeMerged(const QString &connectionName, const QString &kept, const FieldTexts &fields)
{
    QStringList values(fields.begin(), fields.end());
    PreparedStatement(connectionName, Statements::UpdateContact).ExecuteTexts(values << kept);
}

// The server's last copy of each contact's card, by key.
QHash<QString, QByteArray> cardCopies(const std::vector<SavedRow> &rows)
{
    QHash<QString, QByteArray> copies;
    for (const SavedRow &row : rows) {
        if (tableOf(row) == SyncTables.first())
            copies.insert(cellText(row, QLatin1String(KeyColumn)), row.cells.at(row.columns.indexOf(QStringLiteral("card"))).bytes());
    }
    return copies;
}

// The contact whose card the merged contact keeps: its own, else the first of the others'
// that it takes over, so that the server ends with that card changed rather than one
// deleted and one made. Empty when none has a card.
QString keepACard(const QString &connectionName, const QHash<QString, QByteArray> &copies, const QStringList &present)
{
    for (const QString &key : present) {
        if (!copies.contains(key))
            continue;
        if (key != present.first())
            PreparedStatement(connectionName, QStringLiteral("update sync_cards set pkcontact=? where pkcontact=?"))
                .ExecuteTexts({present.first(), key});
        return key;
    }
    return {};
}

// The card's own note of a row synced with the card: without the lines the card shows.
QString ownNote(const QString &notes, const QByteArray &copy)
{
    const CardView view = ViewCard(copy);
    const QString column = QLatin1String(NotesField.column);
    return EditableOfRow({{column, notes}}, &view).value(column);
}

// The notes as a sync shows them: the note, then the lines of the card's other properties.
QString notesAsShown(const QByteArray &card, const QString &note)
{
    const CardView view = ViewCard(card);
    ContactValues withNote = EditableOfCard(view);
    withNote.insert(QLatin1String(NotesField.column), note);
    // A card that cannot take the note whole is left as it is by the sync, which shows the note alone.
    const std::optional<QByteArray> patched = PatchCard(card, withNote);
    return patched ? ViewCard(*patched).row.value(QLatin1String(NotesField.column)) : note;
}

// Cards imported or synced under the others' UIDs now lead to the kept contact.
void relinkUids(const QString &connectionName, const QString &kept, const QStringList &others)
{
    if (!tableExists(connectionName, SyncTables.last()))
        return;
    PreparedStatement relink(connectionName, QStringLiteral("update card_uids set pkcontact=? where pkcontact=?"));
    for (const QString &key : others)
        relink.ExecuteTexts({kept, key});
}

// The cards' side of a merge: the kept card takes what the others' cards hold without a
// field, each contact brings the note of its card and the lines the kept card cannot show,
// and the merged notes end with the lines the kept card shows, as a sync would write them.
FieldTexts mergeWithCards(const QString &connectionName, const QStringList &present, std::vector<FieldTexts> fields,
                          const FieldChoices &choices, MergeOutcome &outcome)
{
    const QHash<QString, QByteArray> copies = cardCopies(outcome.record.before);
    const QString owner = keepACard(connectionName, copies, present);
    if (owner.isEmpty())
        return MergeFieldTexts(fields, choices);
    constexpr size_t Notes = size_t(CardColumns::At(NotesField));
    QByteArray card = copies.value(owner);
    for (qsizetype i = 0; i < present.size(); ++i) {
        const QString &key = present.at(i);
        if (!copies.contains(key))
            continue;
        QString &notes = fields[size_t(i)][Notes];
        const QString note = ownNote(notes, copies.value(key));
        if (key == owner) {
            notes = note;
            continue;
        }
        const CarriedCard carried = CarryInto(card, copies.value(key));
        card = carried.card;
        notes = note.isEmpty() || carried.notLines.isEmpty() ? note + carried.notLines : note + QStringLiteral("\r\n") + carried.notLines;
        for (const QString &left : carried.leftOut)
            outcome.leftOut << QStringLiteral("The card of %1 held %2, which the merged contact's card could not take.")
                                   .arg(fields[size_t(i)][size_t(CardColumns::At(NameField))].simplified(), left);
    }
    FieldTexts merged = MergeFieldTexts(fields, choices);
    merged[Notes] = notesAsShown(card, merged[Notes]);
    PreparedStatement(connectionName, QStringLiteral("update sync_cards set card=? where pkcontact=?"))
        .Execute({CellValue::FromBytes(CellValue::Blob, card), CellValue::FromText(present.first())});
    return merged;
}

// The rows of the keys still there, in their order, with the places of those in keys.
QStringList readPresent(const QString &connectionName, const QStringList &keys, MergeOutcome &outcome,
                        std::vector<int> &presentAt)
{
    QStringList present;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        std::vector<SavedRow> rows = storedRows(connectionName, Contacts, keys.at(i));
        if (rows.empty()) {
            outcome.vanished << keys.at(i);
            continue;
        }
        present << keys.at(i);
        presentAt.push_back(int(i));
        outcome.record.contacts.push_back(std::move(rows.front()));
    }
    return present;
}

} // namespace

MergeOutcome MergeContacts(const QString &connectionName, const QStringList &keys, const FieldChoices &choices)
{
    MergeOutcome outcome;
    BulkTransaction transaction(connectionName);
    std::vector<int> presentAt;
    const QStringList present = readPresent(connectionName, keys, outcome, presentAt);
    if (present.size() < 2)
        return outcome;
    MergeRecord &record = outcome.record;
    record.kept = present.first();
    record.before = syncRows(connectionName, present);
    std::vector<FieldTexts> fields;
    for (const SavedRow &row : record.contacts)
        fields.push_back(fieldTexts(row));
    const FieldTexts merged = mergeWithCards(connectionName, present, std::move(fields), remaining(choices, presentAt), outcome);
    writeMerged(connectionName, record.kept, merged);
    const QStringList others = present.mid(1);
    deleteKeys(connectionName, Contacts, others);
    relinkUids(connectionName, record.kept, others);
    record.after = syncRows(connectionName, present);
    transaction.Commit();
    outcome.merged = true;
    return outcome;
}

void UndoMerge(const QString &connectionName, const MergeRecord &record)
{
    BulkTransaction transaction(connectionName);
    QStringList keys;
    for (const SavedRow &row : record.contacts)
        keys << cellText(row, QLatin1String(KeyColumn));
    deleteKeys(connectionName, Contacts, keys);
    for (const SavedRow &row : record.contacts)
        insertRow(connectionName, Contacts, row.columns, row.cells);
    if (sameRows(syncRows(connectionName, keys), record.after)) {
        for (const QString &table : SyncTables) {
            if (tableExists(connectionName, table))
                deleteKeys(connectionName, table, keys);
        }
        for (const SavedRow &row : record.before)
            insertRow(connectionName, tableOf(row), row.columns.mid(1), row.cells.mid(1));
    }
    transaction.Commit();
}
