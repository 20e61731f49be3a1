#pragma once

#include "desktop/MessageBoxes.h"

#include <QString>
#include <QStringList>

class StaticQuery;
struct SqlStatement;

// The routines every statement runs through, and the contact key. The statements
// themselves are in store/Statements.h.

// The statement with its parameters taking the texts, in order.
SqlStatement BindTexts(const QString &text, const QStringList &texts);

// Runs a select and leaves the query on its first row; throws DatabaseError and leaves the
// query closed.
void OpenQuery(StaticQuery &query, const SqlStatement &sql);
// Runs a statement that returns no rows and gives the number of rows it changed; throws
// DatabaseError.
int ExecQuery(StaticQuery &query, const SqlStatement &sql);

// A new contact key: 36 upper-case characters, the GUID without braces. Throws when no
// GUID can be made, so that no row is ever stored under an empty or stale key.
QString NewContactKey();

// The message boxes, ShowInfo, ShowError and AskQuestion, are the desktop's services
// (desktop/MessageBoxes.h); this unit passes them on to every statement's caller.
