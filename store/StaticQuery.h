#pragma once

#include "store/CellValue.h"
#include "store/SqlStatement.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

class PreparedStatement;

// One statement on the shared connection and, after a select, its whole result held in
// memory: every row fetched, read forward, columns by name, an exact row count. Each cell
// is kept as stored, so that it reads as text and can also be written back unchanged.
class StaticQuery {
public:
    explicit StaticQuery(QString connectionName);

    const SqlStatement &SQL() const { return m_sql; }
    void SetSQL(const SqlStatement &sql) { m_sql = sql; }

    // Discards the result; running a statement starts with this.
    void Close();
    // Runs the select in SQL() and fetches all its rows; throws DatabaseError and stays closed.
    void Open();
    // Runs the statement in SQL(), which returns no rows, and gives the number of rows it
    // changed; throws DatabaseError.
    int ExecSQL();

    bool Active() const { return m_active; }
    bool Eof() const { return m_row >= RecordCount(); }
    void Next() { ++m_row; }
    // Back to the first row; the rows are held, so they can be read again.
    void First() { m_row = 0; }
    int RecordCount() const;
    // The current row's value as text; a NULL or an unknown column reads as empty text.
    QString FieldByName(const QString &column) const;
    int FieldIndex(const QString &column) const;
    QString Value(int field) const;
    // The same value as the engine's UTF-8, valid while the result is; for a reader that
    // keeps many values in a form of its own.
    QByteArrayView Utf8Value(int field) const;
    // The current row's value as stored: its kind and exact bytes. An unknown column is NULL.
    CellValue CellByName(const QString &column) const;
    CellValue Cell(int field) const;

private:
    void fetch(PreparedStatement &statement);
    size_t cellAt(int field) const;

    QString m_connectionName;
    SqlStatement m_sql;
    bool m_active = false;
    QStringList m_fields;
    // The rows as the engine hands them over as text, one cell after another; a cell becomes
    // a QString only when it is read, so a large list costs little more than the engine.
    std::vector<char> m_text;
    std::vector<size_t> m_cellEnds;
    // Each cell's kind; the exact number of a real, whose text form may round it.
    std::vector<unsigned char> m_kinds; // CellValue::Kind
    std::unordered_map<size_t, double> m_reals;
    int m_row = 0;
};
