/*
 * Steps one of the list's statements and hands each row to take, with its key and name as views
 * into the engine's current row, which the next step replaces.
 */
#include "store/ListReader.h"

#include "store/PreparedStatement.h"

void ReadListRows(const QString &connectionName, const QString &sql, const std::function<void(const ListedRow &)> &take)
{
    PreparedStatement statement(connectionName, sql);
    statement.Bind({});
    // The key and name are the last two columns: with three (rowid, key, name) the key is column 1
    // and the rowid column 0; with two the key is column 0 and rowid stays 0.
    const int keyColumn = statement.ColumnCount() - 2;
    ListedRow row;
    while (statement.Next()) {
        if (keyColumn > 0)
            row.rowid = statement.Integer(0);
        // The kinds first: reading a cell as text converts it.
        row.textual = statement.Kind(keyColumn) == CellValue::Text && statement.Kind(keyColumn + 1) == CellValue::Text;
        row.key = statement.Utf8Value(keyColumn);
        row.name = statement.Utf8Value(keyColumn + 1);
        take(row);
    }
}
