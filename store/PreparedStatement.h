#pragma once

#include "store/CellValue.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;

// One statement prepared once on the shared connection and run as often as needed, each run
// with values of its own. Work that runs the same statement thousands of times (an import's
// inserts and look-ups) pays for the parsing of its text once, and a select is read forward
// row by row, so that no more than one row is held however many there are. The statement is
// finalized when this goes, so it must go before the connection closes.
class PreparedStatement {
public:
    // Throws DatabaseError with the engine's text.
    PreparedStatement(const QString &connectionName, const QString &text);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Starts a new run with the values in the parameters' places, in order; throws
    // DatabaseError.
    void Bind(const QList<CellValue> &values);
    // The same with texts, stored as CellValue::FromText would store them; their UTF-8 is
    // made in room kept from one run to the next.
    void BindTexts(const QStringList &texts);
    // Moves to the next row of the run; false when there is none. Throws DatabaseError.
    bool Next();
    // Ends the run before its last row, letting go of what it holds on the file.
    void Reset();
    // Runs the statement with the values to its end and gives the number of rows it changed.
    int Execute(const QList<CellValue> &values);
    int ExecuteTexts(const QStringList &texts);

    int ColumnCount() const;
    QString ColumnName(int field) const;
    // The index of the named column, in any letter case; -1 when there is none.
    int FieldIndex(const QString &column) const;
    // The current row's value as the engine's UTF-8, valid until the next step; a NULL or an
    // unknown field is empty.
    QByteArrayView Utf8Value(int field) const;
    // The same as text; a leading U+FEFF is part of the value, as stored.
    QString Value(int field) const;
    // The current row's value as stored: its kind and exact bytes. Ask for the kind before
    // the text: reading a number as text converts the cell.
    CellValue::Kind Kind(int field) const;
    CellValue Cell(int field) const;

private:
    int runToTheEnd();

    sqlite3_stmt *m_statement = nullptr;
    // The values bound last: their bytes stay while the engine reads them.
    QList<CellValue> m_values;
    QByteArray m_texts;
};
