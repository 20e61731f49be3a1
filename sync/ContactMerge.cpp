#include "sync/ContactMerge.h"

#include "store/BulkTransaction.h"
#include "store/ContactTable.h"
#include "store/PreparedStatement.h"
#include "store/Statements.h"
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

std::vector<StoredRow> storedRows(const QString &connectionName, const QString &table, const QString &key)
{
    PreparedStatement query(connectionName, QStringLiteral("select rowid,* from %1 where pkcontact=?").arg(table));
    query.BindTexts({key});
    std::vector<StoredRow> rows;
    while (query.Next()) {
        StoredRow row;
        for (int i = 0; i < query.ColumnCount(); ++i) {
            row.columns << query.ColumnName(i);
            row.cells << query.Cell(i);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each table's name rides in the row as its first column.
std::vector<StoredRow> syncRows(const QString &connectionName, const QStringList &keys)
{
    std::vector<StoredRow> rows;
    for (const QString &table : SyncTables) {
        if (!tableExists(connectionName, table))
            continue;
        for (const QString &key : keys) {
            for (StoredRow &row : storedRows(connectionName, table, key)) {
                row.columns.prepend(QString());
                row.cells.prepend(CellValue::FromText(table));
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

QString tableOf(const StoredRow &row)
{
    return QString::fromUtf8(row.cells.first().bytes());
}

bool sameRows(const std::vector<StoredRow> &a, const std::vector<StoredRow> &b)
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

FieldTexts fieldTexts(const StoredRow &row)
{
    FieldTexts texts;
    for (int field = 0; field < CardColumns::FieldCount; ++field) {
        const int at = int(row.columns.indexOf(CardColumns::Column(field)));
        texts[size_t(field)] = at < 0 ? QString() : TextFromUtf8(row.cells.at(at).bytes());
    }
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

// The kept contact without a card of its own takes over the first card of the others, so
// that the server ends with that card changed rather than one deleted and one made.
void keepACard(const QString &connectionName, const MergeRecord &record, const QStringList &others)
{
    QString cardOwner;
    for (const StoredRow &row : record.before) {
        const QString key = TextFromUtf8(row.cells.at(row.columns.indexOf(QLatin1String(KeyColumn))).bytes());
        if (tableOf(row) != SyncTables.first())
            continue;
        if (key == record.kept)
            return;
        if (cardOwner.isEmpty() && others.contains(key))
            cardOwner = key;
    }
    if (!cardOwner.isEmpty())
        PreparedStatement(connectionName, QStringLiteral("update sync_cards set pkcontact=? where pkcontact=?"))
            .ExecuteTexts({record.kept, cardOwner});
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

} // namespace

MergeOutcome MergeContacts(const QString &connectionName, const QStringList &keys, const FieldChoices &choices)
{
    MergeOutcome outcome;
    BulkTransaction transaction(connectionName);
    QStringList present;
    std::vector<int> presentAt;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        std::vector<StoredRow> rows = storedRows(connectionName, Contacts, keys.at(i));
        if (rows.empty()) {
            outcome.vanished << keys.at(i);
            continue;
        }
        present << keys.at(i);
        presentAt.push_back(int(i));
        outcome.record.contacts.push_back(std::move(rows.front()));
    }
    if (present.size() < 2)
        return outcome;
    MergeRecord &record = outcome.record;
    record.kept = present.first();
    record.before = syncRows(connectionName, present);
    std::vector<FieldTexts> fields;
    for (const StoredRow &row : record.contacts)
        fields.push_back(fieldTexts(row));
    writeMerged(connectionName, record.kept, MergeFieldTexts(fields, remaining(choices, presentAt)));
    const QStringList others = present.mid(1);
    deleteKeys(connectionName, Contacts, others);
    keepACard(connectionName, record, others);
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
    for (const StoredRow &row : record.contacts)
        keys << TextFromUtf8(row.cells.at(row.columns.indexOf(QLatin1String(KeyColumn))).bytes());
    deleteKeys(connectionName, Contacts, keys);
    for (const StoredRow &row : record.contacts)
        insertRow(connectionName, Contacts, row.columns, row.cells);
    if (sameRows(syncRows(connectionName, keys), record.after)) {
        for (const QString &table : SyncTables) {
            if (tableExists(connectionName, table))
                deleteKeys(connectionName, table, keys);
        }
        for (const StoredRow &row : record.before)
            insertRow(connectionName, tableOf(row), row.columns.mid(1), row.cells.mid(1));
    }
    transaction.Commit();
}
