/*
 * Wraps one sqlite3_stmt: the constructor compiles the text, Bind or BindTexts starts a run by
 * resetting it and fixing its parameters, Next steps through its rows, and Execute steps to the
 * end and reports the changed rows. Bound bytes go to the engine without a copy, so they are kept
 * in m_values or m_texts until the next bind. The column readers act on the row the last Next
 * reached.
 */
#include "store/PreparedStatement.h"

#include "store/DatabaseError.h"
#include "store/SqliteHandle.h"

#include <QVarLengthArray>

#include <sqlite3.h>

namespace {

[[noreturn]] void throwEngineError(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The bytes stay in the statement's own list of values while it runs, so the engine need not
// copy them.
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
        return sqlite3_bind_text64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    case CellValue::Blob:
        // An empty blob without a pointer would bind as NULL.
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
    }
    return sqlite3_bind_null(statement, index);
}

} // namespace

PreparedStatement::PreparedStatement(const QString &connectionName, const QString &text)
{
    sqlite3 *db = SqliteHandle(connectionName);
    const QByteArray utf8 = text.toUtf8();
    // Only the first statement in the text is compiled and the rest is ignored. On failure the
    // statement pointer is null and finalizing it does nothing; the destructor never runs for a
    // constructor that throws.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        throwEngineError(db);
    }
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(m_statement);
}

void PreparedStatement::Bind(const QList<CellValue> &values)
{
    // Clearing the bindings makes every parameter left without a value NULL; a value beyond the
    // last parameter makes the engine fail, and this throws.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // Stored before binding, so the pointers handed to the engine point into this copy.
    m_values = values;
    for (int i = 0; i < m_values.size(); ++i) {
        if (bind(m_statement, i + 1, m_values.at(i)) != SQLITE_OK)
            throwEngineError(sqlite3_db_handle(m_statement));
    }
}

void PreparedStatement::BindTexts(const QStringList &texts)
{
    // Binding no values resets the run, clears every parameter and empties m_values.
    Bind({});
    m_texts.resize(0);
    QVarLengthArray<qsizetype, 16> ends;
    for (const QString &text : texts) {
        AppendWellFormedUtf8(m_texts, text);
        ends << m_texts.size();
    }
    // Bound only now: the room may move while it grows.
    for (int i = 0; i < texts.size(); ++i) {
        // The texts sit end to end: "ab", "" and "cde" give ends 2, 2 and 5, so the third begins
        // at 2 and takes 3 bytes.
        const qsizetype begin = i == 0 ? 0 : ends[i - 1];
        if (sqlite3_bind_text64(m_statement, i + 1, m_texts.constData() + begin, sqlite3_uint64(ends[i] - begin),
                                SQLITE_STATIC, SQLITE_UTF8)
            != SQLITE_OK)
            throwEngineError(sqlite3_db_handle(m_statement));
    }
}

bool PreparedStatement::Next()
{
    const int step = sqlite3_step(m_statement);
    if (step == SQLITE_ROW)
        return true;
    // Ended or failed, the run lets go of the file at once; the engine's text is taken first.
    const QString failure = step == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    // The bindings outlast the reset, so a further Next runs the statement again from its first
    // row.
    sqlite3_reset(m_statement);
    if (step != SQLITE_DONE)
        throw DatabaseError(failure);
    return false;
}

void PreparedStatement::Reset()
{
    sqlite3_reset(m_statement);
}

int PreparedStatement::Execute(const QList<CellValue> &values)
{
    Bind(values);
    return runToTheEnd();
}

int PreparedStatement::ExecuteTexts(const QStringList &texts)
{
    BindTexts(texts);
    return runToTheEnd();
}

int PreparedStatement::runToTheEnd()
{
    while (Next()) {
    }
    // The engine's count is that of the last insert, update or delete finished on the connection,
    // so a statement of another kind gives the count of an earlier one.
    return sqlite3_changes(sqlite3_db_handle(m_statement));
}

int PreparedStatement::ColumnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString PreparedStatement::ColumnName(int field) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, field));
}

int PreparedStatement::FieldIndex(const QString &column) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        // The first column of that name wins.
        if (ColumnName(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArrayView PreparedStatement::Utf8Value(int field) const
{
    if (field < 0 || field >= ColumnCount())
        return QByteArrayView();
    // The text is asked for before its length, as the engine requires: asking converts a number to
    // text first, and a NULL gives a null pointer and zero bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, field));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, field));
}

QString PreparedStatement::Value(int field) const
{
    return TextFromUtf8(Utf8Value(field));
}

CellValue::Kind PreparedStatement::Kind(int field) const
{
    if (field < 0 || field >= ColumnCount())
        return CellValue::Null;
    switch (sqlite3_column_type(m_statement, field)) {
    case SQLITE_INTEGER:
        return CellValue::Integer;
    case SQLITE_FLOAT:
        return CellValue::Real;
    case SQLITE_TEXT:
        return CellValue::Text;
    case SQLITE_BLOB:
        return CellValue::Blob;
    default:
        return CellValue::Null;
    }
}

CellValue PreparedStatement::Cell(int field) const
{
    switch (Kind(field)) {
    case CellValue::Integer:
        return CellValue::FromInteger(sqlite3_column_int64(m_statement, field));
    case CellValue::Real:
        return CellValue::FromReal(sqlite3_column_double(m_statement, field));
    case CellValue::Text:
        // The bytes are copied out, since the view lasts only until the next step.
        return CellValue::FromBytes(CellValue::Text, Utf8Value(field).toByteArray());
    case CellValue::Blob:
        return CellValue::FromBytes(CellValue::Blob,
                                    QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, field)),
                                               sqlite3_column_bytes(m_statement, field)));
    case CellValue::Null:
        break;
    }
    return CellValue();
}
