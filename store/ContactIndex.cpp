#include "store/ContactIndex.h"

#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "store/TextFolding.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <numeric>
#include <sqlite3.h>

namespace {

// The list's own statement, with the rowid for the table's order beside it.
constexpr const char *ReadInListOrder = "select rowid as rowid_,* from contacts order by contactname";

struct Statement {
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

struct Connection {
    sqlite3 *handle = nullptr;
    ~Connection() { sqlite3_close(handle); }
};

[[noreturn]] void Fail(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Where each column the index reads stands in the statement's result: the rowid, the key,
// then the twelve fields; -1 for a column the table lacks, which reads as empty.
std::array<int, 14> ColumnsOf(sqlite3_stmt *statement)
{
    std::array<int, 14> columns;
    columns.fill(-1);
    const auto place = [statement](const char *name) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            if (sqlite3_stricmp(sqlite3_column_name(statement, c), name) == 0)
                return c;
        }
        return -1;
    };
    columns[0] = place("rowid_");
    columns[1] = place(KeyColumn);
    for (size_t f = 0; f < std::size(ContactFields); ++f)
        columns[f + 2] = place(ContactFields[f].column);
    return columns;
}

QByteArrayView CellBytes(sqlite3_stmt *statement, int column)
{
    if (column < 0)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(statement, column) : 0);
}

// TextFolding::NumberDigits of a number as the table holds it. Most numbers are ASCII, whose
// only digits are 0 to 9: they are taken byte by byte, without a string made for them.
void AppendDigits(std::string &out, QByteArrayView utf8)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!std::all_of(utf8.begin(), utf8.end(), isAscii)) {
        out += TextFolding::NumberDigits(QString::fromUtf8(utf8)).toStdString();
        return;
    }
    std::copy_if(utf8.begin(), utf8.end(), std::back_inserter(out), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ContactIndex ContactIndex::Read(sqlite3 *db)
{
    Statement statement;
    if (sqlite3_prepare_v2(db, ReadInListOrder, -1, &statement.handle, nullptr) != SQLITE_OK)
        Fail(db);
    const std::array<int, 14> columns = ColumnsOf(statement.handle);
    ContactIndex index;
    std::vector<QByteArrayView> fields(std::size(ContactFields));
    int step;
    while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        // Each cell as text first: its bytes stay valid until the row is left.
        for (size_t f = 0; f < fields.size(); ++f)
            fields[f] = CellBytes(statement.handle, columns[f + 2]);
        const QByteArrayView key = CellBytes(statement.handle, columns[1]);
        index.Append(sqlite3_column_int64(statement.handle, columns[0]), key, fields);
    }
    if (step != SQLITE_DONE)
        Fail(db);
    index.MakeTableOrder();
    return index;
}

ContactIndex ContactIndex::ReadFile(const QString &path, const std::atomic<bool> *stop)
{
    Connection connection;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.handle, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        if (!connection.handle)
            throw DatabaseError(QString::fromUtf8(sqlite3_errstr(opened)));
        Fail(connection.handle);
    }
    sqlite3_busy_timeout(connection.handle, 5000);
    if (stop) {
        // The engine asks between rows, every few hundred of its steps, whether to go on.
        const auto stopped = [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; };
        sqlite3_progress_handler(connection.handle, 1000, stopped, const_cast<std::atomic<bool> *>(stop));
    }
    return Read(connection.handle);
}

// A key is kept as the file holds it, so that the contact is found by it again.
void ContactIndex::Append(qint64 rowid, QByteArrayView key, const std::vector<QByteArrayView> &fields)
{
    m_text.append(key.data(), size_t(key.size()));
    m_foldedStarts.push_back(m_text.size());
    AppendFolded(m_text, fields);
    m_keyStarts.push_back(m_text.size());
    m_rowids.push_back(rowid);
}

void ContactIndex::AppendFolded(std::string &out, const std::vector<QByteArrayView> &fields)
{
    for (size_t f = 0; f < fields.size(); ++f) {
        // A field that is only a number is kept as its digits, which follow: its text would
        // add no more than its separators.
        if (!IsNumberField(ContactFields[f]) || !TextFolding::IsNumberUtf8(fields[f]))
            TextFolding::AppendFoldedUtf8(out, fields[f]);
        out += FieldEnd;
    }
    for (size_t f = 0; f < fields.size(); ++f) {
        if (IsNumberField(ContactFields[f])) {
            AppendDigits(out, fields[f]);
            out += FieldEnd;
        }
    }
}

void ContactIndex::MakeTableOrder()
{
    m_tableOrder.resize(m_rowids.size());
    std::iota(m_tableOrder.begin(), m_tableOrder.end(), 0u);
    std::stable_sort(m_tableOrder.begin(), m_tableOrder.end(),
                     [this](quint32 a, quint32 b) { return m_rowids[a] < m_rowids[b]; });
    m_text.shrink_to_fit();
}

QByteArrayView ContactIndex::Key(qsizetype i) const
{
    const quint64 start = m_keyStarts[size_t(i)];
    return QByteArrayView(m_text.data() + start, qsizetype(m_foldedStarts[size_t(i)] - start));
}

QByteArrayView ContactIndex::Folded(qsizetype i) const
{
    const quint64 start = m_foldedStarts[size_t(i)];
    return QByteArrayView(m_text.data() + start, qsizetype(m_keyStarts[size_t(i) + 1] - start));
}

const std::vector<quint32> &ContactIndex::TableOrder() const
{
    return m_tableOrder;
}
