/*
 * Runs SQL() through a PreparedStatement and, for a select, copies every row into flat buffers:
 * each cell's text end to end, each cell's end offset and kind, and each real's exact value by
 * cell index. Readers find a cell at row times width plus column; Close or a new run drops it all.
 */
#include "store/StaticQuery.h"

#include "store/PreparedStatement.h"

#include <utility>

StaticQuery::StaticQuery(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

// The room the last result took goes back too: a large select would otherwise keep its
// memory until the program ends.
void StaticQuery::Close()
{
    m_active = false;
    m_fields.clear();
    std::vector<char>().swap(m_text);
    std::vector<size_t>().swap(m_cellEnds);
    std::vector<unsigned char>().swap(m_kinds);
    std::unordered_map<size_t, double>().swap(m_reals);
    m_row = 0;
}

void StaticQuery::Open()
{
    Close();
    // A failure partway through discards the rows fetched so far; the statement is finalized
    // before the query counts as active.
    try {
        PreparedStatement statement(m_connectionName, m_sql.text);
        statement.Bind(m_sql.values);
        fetch(statement);
    } catch (...) {
        Close();
        throw;
    }
    m_active = true;
}

// Reads through SQLite itself: Qt's own result set would make a QVariant and a QString of
// every cell, several times the engine's own cost, and would lose what kind each cell is.
void StaticQuery::fetch(PreparedStatement &statement)
{
    const int width = statement.ColumnCount();
    for (int i = 0; i < width; ++i)
        m_fields << statement.ColumnName(i);
    while (statement.Next()) {
        for (int i = 0; i < width; ++i) {
            const CellValue::Kind kind = statement.Kind(i);
            // The kind is read first, since reading the text converts a number cell; the key is
            // this cell's index, the size of m_cellEnds before its push.
            if (kind == CellValue::Real)
                m_reals.emplace(m_cellEnds.size(), statement.Cell(i).real());
            const QByteArrayView text = statement.Utf8Value(i);
            m_text.insert(m_text.end(), text.begin(), text.end());
            // The cells "7" and "Ann" give the text 7Ann and the ends 1 and 4.
            m_cellEnds.push_back(m_text.size());
            m_kinds.push_back(static_cast<unsigned char>(kind));
        }
    }
}

int StaticQuery::ExecSQL()
{
    Close();
    PreparedStatement statement(m_connectionName, m_sql.text);
    // Any rows the statement yields are stepped past and dropped.
    return statement.Execute(m_sql.values);
}

int StaticQuery::RecordCount() const
{
    // Every row holds one cell per column, so the cells divided by the width give the row count.
    return m_fields.isEmpty() ? 0 : int(m_cellEnds.size() / size_t(m_fields.size()));
}

int StaticQuery::FieldIndex(const QString &column) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

size_t StaticQuery::cellAt(int field) const
{
    // With three columns, field 1 of row 2 is cell 7.
    return size_t(m_row) * size_t(m_fields.size()) + size_t(field);
}

QString StaticQuery::Value(int field) const
{
    return TextFromUtf8(Utf8Value(field));
}

QByteArrayView StaticQuery::Utf8Value(int field) const
{
    if (field < 0 || field >= m_fields.size() || Eof())
        return QByteArrayView();
    const size_t cell = cellAt(field);
    const size_t begin = cell == 0 ? 0 : m_cellEnds[cell - 1];
    // The view points into m_text, which Close or a new run frees.
    return QByteArrayView(m_text.data() + begin, qsizetype(m_cellEnds[cell] - begin));
}

QString StaticQuery::FieldByName(const QString &column) const
{
    return Value(FieldIndex(column));
}

CellValue StaticQuery::Cell(int field) const
{
    if (field < 0 || field >= m_fields.size() || Eof())
        return CellValue();
    const QByteArrayView text = Utf8Value(field);
    const size_t cell = cellAt(field);
    const auto kind = static_cast<CellValue::Kind>(m_kinds[cell]);
    switch (kind) {
    case CellValue::Integer:
        // The engine writes an integer as decimal text, so parsing it back gives the same number;
        // a blob's text is its bytes unchanged.
        return CellValue::FromInteger(text.toByteArray().toLongLong());
    case CellValue::Real:
        return CellValue::FromReal(m_reals.at(cell));
    case CellValue::Text:
    case CellValue::Blob:
        return CellValue::FromBytes(kind, text.toByteArray());
    case CellValue::Null:
        break;
    }
    return CellValue();
}

CellValue StaticQuery::CellByName(const QString &column) const
{
    return Cell(FieldIndex(column));
}
