/*
 * Reads and writes contact rows for a sync, each as a map from the column names of ContactFields
 * to their text. ReadAll and Read look up each column's index once per query and build every row
 * through currentRow in ContactFields' order. Meaning turns every line-break convention into CR
 * LF, so Fingerprint, KeepingText and SameFields compare values alike whatever wrote them. Write
 * tries an update first and inserts only when no row was changed.
 */
#include "sync/SyncRows.h"

#include "store/ContactRows.h"
#include "store/ContactTable.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

#include <QCryptographicHash>

namespace SyncRows {

namespace {

// The row under way of a query or of the rows read in pieces.
template <typename Rows>
ContactValues currentRow(const Rows &rows, const QList<int> &fields)
{
    // `fields` holds column indexes in ContactFields' order, so `i` walks both in step; it must
    // come from fieldIndexes on the same rows.
    ContactValues row;
    int i = 0;
    for (const ContactField &field : ContactFields)
        row.insert(QLatin1String(field.column), rows.Value(fields.at(i++)));
    return row;
}

template <typename Rows>
QList<int> fieldIndexes(const Rows &rows)
{
    QList<int> fields;
    for (const ContactField &field : ContactFields)
        fields << rows.FieldIndex(QLatin1String(field.column));
    return fields;
}

// A column the map lacks becomes an empty string, so Write binds every column and Fingerprint
// hashes the same number of values for every row.
QStringList values(const ContactValues &row)
{
    QStringList texts;
    for (const ContactField &field : ContactFields)
        texts << row.value(QLatin1String(field.column));
    return texts;
}

} // namespace

QHash<QString, ContactValues> ReadAll(const QString &connectionName)
{
    ContactRows read(connectionName, ContactRows::TableOrder);
    const QList<int> fields = fieldIndexes(read);
    const int key = read.FieldIndex(QLatin1String(KeyColumn));
    QHash<QString, ContactValues> rows;
    // A key read twice keeps the later row, since QHash::insert replaces.
    while (read.Next())
        rows.insert(read.Value(key), currentRow(read, fields));
    return rows;
}

ContactValues Read(StaticQuery &query, const QString &key)
{
    OpenQuery(query, BindTexts(Statements::SelectByKey, {key}));
    const ContactValues row = query.Eof() ? ContactValues() : currentRow(query, fieldIndexes(query));
    query.Close();
    return row;
}

QString Meaning(const QString &value)
{
    // A value without CR or LF is returned as it is.
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString lines = value;
    // CR LF goes first, or it would count as two breaks; for example "a\rb\r\nc" becomes "a\nb\nc"
    // and then "a\r\nb\r\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return lines.replace(u'\n', QStringLiteral("\r\n"));
}

ContactValues KeepingText(const ContactValues &now, const ContactValues &row)
{
    ContactValues kept = row;
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        const QString text = now.value(column);
        // For example, now "a\nb" and row "a\r\nb" mean the same, so kept holds "a\nb".
        if (Meaning(text) == Meaning(row.value(column)))
            kept.insert(column, text);
    }
    return kept;
}

QByteArray Fingerprint(const ContactValues &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &text : values(row)) {
        // Each value with its length first, so that no two rows run together alike.
        const QByteArray utf8 = Meaning(text).toUtf8();
        // For example "ab","c" hashes as "2:ab1:c" and "a","bc" as "1:a2:bc", where plain joining
        // would give "abc" for both.
        hash.addData(QByteArray::number(utf8.size()) + ':');
        hash.addData(utf8);
    }
    return hash.result();
}

void Write(StaticQuery &query, const QString &key, const ContactValues &row)
{
    // The update binds the values then the key, the insert the key then the values, following each
    // statement's placeholders; no updated row means the key has none.
    if (ExecQuery(query, BindTexts(Statements::UpdateContact, values(row) << key)) == 0)
        ExecQuery(query, BindTexts(Statements::InsertContact, QStringList{key} + values(row)));
}

void Delete(StaticQuery &query, const QString &key)
{
    ExecQuery(query, BindTexts(Statements::DeleteByKey, {key}));
}

} // namespace SyncRows
