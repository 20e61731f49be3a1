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
            return std::make_shared<const ContactIndex>(ContactIndex::ReadFile(path, stop.get()));
        });
    }
    return changed;
}

qint64 ContactFinder::FileVersion() const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_watch, "pragma data_version", -1, &statement, nullptr) != SQLITE_OK)
        Fail(m_watch);
    const int step = sqlite3_step(statement);
    const qint64 version = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    if (step != SQLITE_ROW)
        Fail(m_watch);
    return version;
}
