#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>

// One row of the contact list as the engine hands it over, valid until the next one.
struct ListedRow {
    qint64 rowid = 0; // 0 from a statement that reads no rowid
    QByteArrayView key;
    QByteArrayView name;
    // Both are text, not NULL, a number or a blob, which read as text too.
    bool textual = false;
};

// Runs one of the contact list's statements (Statements::List...), which read the rowid,
// the key and the name or the key and the name, and hands each row to take as the engine
// returns it, without keeping the result: a million rows cost the list's own memory only.
// Throws DatabaseError.
void ReadListRows(const QString &connectionName, const QString &sql, const std::function<void(const ListedRow &)> &take);
