#include "store/ListReader.h"

#include "store/DatabaseError.h"
#include "store/SqliteHandle.h"

#include <memory>
#include <sqlite3.h>

namespace {

QByteArrayView TextOf(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

} // namespace

void ReadListRows(const QString &connectionName, const QString &sql, const std::function<void(const ListedRow &)> &take)
{
    sqlite3 *db = SqliteHandle(connectionName);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const int keyColumn = sqlite3_column_count(raw) - 2;
    ListedRow row;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        if (keyColumn > 0)
            row.rowid = sqlite3_column_int64(raw, 0);
        // The kinds first: reading a cell as text converts it.
        row.textual = sqlite3_column_type(raw, keyColumn) == SQLITE_TEXT && sqlite3_column_type(raw, keyColumn + 1) == SQLITE_TEXT;
        row.key = TextOf(raw, keyColumn);
        row.name = TextOf(raw, keyColumn + 1);
        take(row);
    }
    if (step != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}
