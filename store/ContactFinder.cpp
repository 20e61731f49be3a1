#include "store/ContactFinder.h"

#include "store/ContactIndex.h"
#include "store/DatabaseError.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>

namespace {

[[noreturn]] void Fail(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// How the row of rowid a stands to the row of rowid b, compared by the engine under each
// column's own collation, as its order by name compares them.
constexpr const char *CompareRows =
    "select a.contactname<b.contactname,a.contactname=b.contactname,a.pkcontact<b.pkcontact,a.rowid<b.rowid "
    "from contacts a,contacts b where a.rowid=?1 and b.rowid=?2";

struct Statement {
    sqlite3_stmt *handle = nullptr;
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK)
            Fail(db);
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

} // namespace

ContactFinder::ContactFinder(const QString &databasePath)
    : m_path(databasePath)
{
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &m_watch, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_watch));
        sqlite3_close(m_watch);
        throw DatabaseError(message);
    }
}

// A reading under way still holds its own connection to the file: it ends first.
ContactFinder::~ContactFinder()
{
    *m_stop = true;
    if (m_reading.valid())
        m_reading.wait();
    sqlite3_close(m_watch);
}

bool ContactFinder::Follow()
{
    bool changed = false;
    if (m_reading.valid() && m_reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
            m_current = m_reading.get();
        } catch (...) {
            // Read again at the next call: what failed is no picture of the file.
            m_version = -1;
            throw;
        }
        changed = true;
    }
    const qint64 version = FileVersion();
    if (!m_reading.valid() && version != m_version) {
        m_version = version;
        m_reading = std::async(std::launch::async, [path = m_path, stop = m_stop] {
            return std::make_shared<ContactIndex>(ContactIndex::ReadFile(path, stop.get()));
        });
    }
    return changed;
}

qint64 ContactFinder::FileVersion() const
{
    const Statement statement(m_watch, "pragma data_version");
    if (sqlite3_step(statement.handle) != SQLITE_ROW)
        Fail(m_watch);
    return sqlite3_column_int64(statement.handle, 0);
}

bool ContactFinder::InStep() const
{
    return m_current && !m_reading.valid() && FileVersion() == m_version;
}

// The index read last is changed in place unless a search still holds it.
ContactIndex &ContactFinder::OwnIndex()
{
    if (m_current.use_count() > 1)
        m_current = std::make_shared<ContactIndex>(*m_current);
    return *m_current;
}

qint64 ContactFinder::RowidOfKey(const QString &key) const
{
    const Statement statement(m_watch, "select rowid from contacts where pkcontact=?");
    const QByteArray utf8 = key.toUtf8();
    sqlite3_bind_text(statement.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    const int step = sqlite3_step(statement.handle);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        Fail(m_watch);
    return step == SQLITE_ROW ? sqlite3_column_int64(statement.handle, 0) : -1;
}

// Where the row of rowid stands among the others, found in as many comparisons as the
// order by name has halvings.
qsizetype ContactFinder::PlaceOf(qint64 rowid, bool tiesByKey) const
{
    const Statement statement(m_watch, CompareRows);
    const auto before = [&](qsizetype i) {
        sqlite3_reset(statement.handle);
        sqlite3_bind_int64(statement.handle, 1, m_current->Rowid(i));
        sqlite3_bind_int64(statement.handle, 2, rowid);
        if (sqlite3_step(statement.handle) != SQLITE_ROW)
            Fail(m_watch);
        const auto column = [&](int c) { return sqlite3_column_int(statement.handle, c) != 0; };
        return column(0) || (column(1) && column(tiesByKey ? 2 : 3));
    };
    qsizetype low = 0;
    qsizetype high = m_current->size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// An index that failed to follow is no picture of the file: it is read again.
void ContactFinder::Change(const std::function<void(ContactIndex &)> &change)
{
    try {
        change(OwnIndex());
        m_version = FileVersion();
    } catch (...) {
        m_version = -1;
        throw;
    }
}

void ContactFinder::RowStored(const QString &key, bool tiesByKey)
{
    Change([&](ContactIndex &index) {
        const qint64 rowid = RowidOfKey(key);
        if (const qsizetype old = index.IndexOfRowid(rowid); old >= 0)
            index.Remove(old);
        if (rowid >= 0)
            index.InsertRowOfKey(m_watch, key, PlaceOf(rowid, tiesByKey));
    });
}

void ContactFinder::RowDeleted(const QString &key)
{
    Change([&](ContactIndex &index) {
        if (const qsizetype old = index.IndexOfKey(key.toUtf8()); old >= 0)
            index.Remove(old);
    });
}
