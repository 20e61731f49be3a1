#pragma once

#include <QString>

struct sqlite3;

// The SQLite connection under the Qt connection of that name, on which the program runs its
// statements itself: so that values are bound as the program encodes them, cells are read
// as they are stored, and the number of changed rows is known. Throws DatabaseError when
// the connection is not open.
sqlite3 *SqliteHandle(const QString &connectionName);

// Runs statements that give no rows (begin, commit) on that connection; throws DatabaseError
// with the engine's text.
void RunSql(const QString &connectionName, const char *statements);
