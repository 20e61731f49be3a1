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
constexpr const char *ReadRowOfKey = "select rowid as rowid_,* from contacts where pkcontact=?";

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

// Steps through the rows of statement, giving each one's rowid, key and twelve fields.
template <typename Take>
void StepRows(sqlite3 *db, sqlite3_stmt *statement, Take take)
{
    const std::array<int, 14> columns = ColumnsOf(statement);
    std::vector<QByteArrayView> fields(std::size(ContactFields));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // Each cell as text first: its bytes stay valid until the row is left.
        for (size_t f = 0; f < fields.size(); ++f)
            fields[f] = CellBytes(statement, columns[f + 2]);
        const QByteArrayView key = CellBytes(statement, columns[1]);
        take(sqlite3_column_int64(statement, columns[0]), key, fields);
    }
    if (step != SQLITE_DONE)
        Fail(db);
}

} // namespace

ContactIndex ContactIndex::Read(sqlite3 *db)
{
    Statement statement;
    if (sqlite3_prepare_v2(db, ReadInListOrder, -1, &statement.handle, nullptr) != SQLITE_OK)
        Fail(db);
    ContactIndex index;
    StepRows(db, statement.handle, [&index](qint64 rowid, QByteArrayView key, const std::vector<QByteArrayView> &fields) {
        index.Append(rowid, key, fields);
    });
    index.MakeTableOrder();
    return index;
}

bool ContactIndex::InsertRowOfKey(sqlite3 *db, const QString &key, qsizetype place)
{
    Statement statement;
    const QByteArray utf8 = key.toUtf8();
    if (sqlite3_prepare_v2(db, ReadRowOfKey, -1, &statement.handle, nullptr) != SQLITE_OK
        || sqlite3_bind_text(statement.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        Fail(db);
    bool found = false;
    StepRows(db, statement.handle, [&](qint64 rowid, QByteArrayView stored, const std::vector<QByteArrayView> &fields) {
        Insert(place, rowid, stored, fields);
        found = true;
    });
    return found;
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

// The text after place moves to make room; so do the starts and table places behind it.
void ContactIndex::Insert(qsizetype place, qint64 rowid, QByteArrayView key, const std::vector<QByteArrayView> &fields)
{
    std::string text(key.data(), size_t(key.size()));
    AppendFolded(text, fields);
    const size_t at = size_t(place);
    const quint64 start = m_keyStarts[at];
    m_text.insert(start, text);
    m_keyStarts.insert(m_keyStarts.begin() + qsizetype(at) + 1, start + text.size());
    m_foldedStarts.insert(m_foldedStarts.begin() + qsizetype(at), start + quint64(key.size()));
    for (size_t i = at + 1; i < m_foldedStarts.size(); ++i) {
        m_keyStarts[i + 1] += text.size();
        m_foldedStarts[i] += text.size();
    }
    m_rowids.insert(m_rowids.begin() + qsizetype(at), rowid);
    for (quint32 &i : m_tableOrder) {
        if (i >= at)
            ++i;
    }
    const auto byRowid = std::lower_bound(m_tableOrder.begin(), m_tableOrder.end(), rowid,
                                          [this](quint32 i, qint64 r) { return m_rowids[i] < r; });
    m_tableOrder.insert(byRowid, quint32(at));
}

void ContactIndex::Remove(qsizetype i)
{
    const size_t at = size_t(i);
    const quint64 start = m_keyStarts[at];
    const quint64 length = m_keyStarts[at + 1] - start;
    m_text.erase(start, length);
    m_keyStarts.erase(m_keyStarts.begin() + i + 1);
    m_foldedStarts.erase(m_foldedStarts.begin() + i);
    for (size_t n = at; n < m_foldedStarts.size(); ++n) {
        m_keyStarts[n + 1] -= length;
        m_foldedStarts[n] -= length;
    }
    m_rowids.erase(m_rowids.begin() + i);
    m_tableOrder.erase(std::find(m_tableOrder.begin(), m_tableOrder.end(), quint32(at)));
    for (quint32 &n : m_tableOrder) {
        if (n > at)
            --n;
    }
}

qsizetype ContactIndex::IndexOfRowid(qint64 rowid) const
{
    const auto found = std::find(m_rowids.begin(), m_rowids.end(), rowid);
    return found == m_rowids.end() ? -1 : qsizetype(found - m_rowids.begin());
}

qsizetype ContactIndex::IndexOfKey(QByteArrayView key) const
{
    for (qsizetype i = 0; i < size(); ++i) {
        if (Key(i) == key)
            return i;
    }
    return -1;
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
