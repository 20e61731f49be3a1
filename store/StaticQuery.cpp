#include "store/StaticQuery.h"

#include "store/DatabaseError.h"
#include "store/SqliteHandle.h"

#include <sqlite3.h>

#include <memory>

namespace {

using StatementHolder = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

[[noreturn]] void throwEngineError(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

int bind(sqlite3_stmt *statement, int index, const CellValue &value)
{
    const QByteArray &bytes = value.bytes();
    switch (value.kind()) {
    case CellValue::Null:
        break;
    case CellValue::Integer:
        return sqlite3_bind_int64(statement, index, value.integer());
    case CellValue::Real:
        return sqlite3_bind_double(statement, index, value.real());
    case CellValue::Text:
        return sqlite3_bind_text64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    case CellValue::Blob:
        // An empty blob without a pointer would bind as NULL.
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(statement, index);
}

// The statement prepared on the named connection with its values bound; finalized when the
// holder goes, also when binding fails.
StatementHolder prepared(const QString &connectionName, const SqlStatement &sql)
{
    sqlite3 *db = SqliteHandle(connectionName);
    const QByteArray text = sql.text.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throwEngineError(db);
    StatementHolder statement(raw, sqlite3_finalize);
    for (int i = 0; i < sql.values.size(); ++i) {
        if (bind(statement.get(), i + 1, sql.values.at(i)) != SQLITE_OK)
            throwEngineError(db);
    }
    return statement;
}

} // namespace

StaticQuery::StaticQuery(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

void StaticQuery::Close()
{
    m_active = false;
    m_fields.clear();
    m_text.clear();
    m_cellEnds.clear();
    m_kinds.clear();
    m_reals.clear();
    m_row = 0;
}

void StaticQuery::Open()
{
    Close();
    try {
        fetch(prepared(m_connectionName, m_sql).get());
    } catch (...) {
        Close();
        throw;
    }
    m_active = true;
}

// Reads through SQLite itself: Qt's own result set would make a QVariant and a QString of
// every cell, several times the engine's own cost, and would lose what kind each cell is.
void StaticQuery::fetch(sqlite3_stmt *statement)
{
    const int width = sqlite3_column_count(statement);
    for (int i = 0; i < width; ++i)
        m_fields << QString::fromUtf8(sqlite3_column_name(statement, i));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < width; ++i) {
            // The kind first: reading a cell as text converts it.
            const int kind = sqlite3_column_type(statement, i);
            if (kind == SQLITE_FLOAT)
                m_reals.emplace(m_cellEnds.size(), sqlite3_column_double(statement, i));
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            m_text.insert(m_text.end(), text, text + sqlite3_column_bytes(statement, i));
            m_cellEnds.push_back(m_text.size());
            m_kinds.push_back(static_cast<unsigned char>(kind));
        }
    }
    if (step != SQLITE_DONE)
        throwEngineError(sqlite3_db_handle(statement));
}

int StaticQuery::ExecSQL()
{
    Close();
    const StatementHolder statement = prepared(m_connectionName, m_sql);
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    sqlite3 *db = sqlite3_db_handle(statement.get());
    if (step != SQLITE_DONE)
        throwEngineError(db);
    return sqlite3_changes(db);
}

int StaticQuery::RecordCount() const
{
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
    return size_t(m_row) * size_t(m_fields.size()) + size_t(field);
}

QString StaticQuery::Value(int field) const
{
    return QString::fromUtf8(Utf8Value(field));
}

QByteArrayView StaticQuery::Utf8Value(int field) const
{
    if (field < 0 || field >= m_fields.size() || Eof())
        return QByteArrayView();
    const size_t cell = cellAt(field);
    const size_t begin = cell == 0 ? 0 : m_cellEnds[cell - 1];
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
    switch (m_kinds[cell]) {
    case SQLITE_INTEGER:
        return CellValue::FromInteger(text.toByteArray().toLongLong());
    case SQLITE_FLOAT:
        return CellValue::FromReal(m_reals.at(cell));
    case SQLITE_TEXT:
        return CellValue::FromBytes(CellValue::Text, text.toByteArray());
    case SQLITE_BLOB:
        return CellValue::FromBytes(CellValue::Blob, text.toByteArray());
    default:
        return CellValue();
    }
}

CellValue StaticQuery::CellByName(const QString &column) const
{
    return Cell(FieldIndex(column));
}
