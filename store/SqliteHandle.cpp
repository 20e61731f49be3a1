/*
 * Reaches the raw SQLite connection under an open Qt connection and runs plain statement text on
 * it.
 */
#include "store/SqliteHandle.h"

#include "store/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

sqlite3 *SqliteHandle(const QString &connectionName)
{
    // Passing false looks the connection up without opening it; a closed one throws.
    const QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    const QVariant handle = database.isOpen() ? database.driver()->handle() : QVariant();
    sqlite3 *db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!db)
        throw DatabaseError(QStringLiteral("Database not open"));
    return db;
}

void RunSql(const QString &connectionName, const char *statements)
{
    sqlite3 *db = SqliteHandle(connectionName);
    // Every statement in the text runs in turn until one fails.
    if (sqlite3_exec(db, statements, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}
