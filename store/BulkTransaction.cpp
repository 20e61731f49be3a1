#include "store/BulkTransaction.h"

#include "store/Clock.h"
#include "store/DatabaseError.h"
#include "store/SqliteHandle.h"

#include <algorithm>

namespace {
constexpr qint64 LongestMilliseconds = 250;
// Longer than the longest pause of SQLite's busy handler, 100 ms.
constexpr qint64 RoomMilliseconds = 120;
// What a waiting program's pause may exceed the time it has waited by.
constexpr qint64 PauseMargin = 5;
} // namespace

BulkTransaction::BulkTransaction(QString connectionName, std::function<void()> committed)
    : m_connectionName(std::move(connectionName))
    , m_committed(std::move(committed))
{
    Begin();
}

BulkTransaction::~BulkTransaction()
{
    if (!m_open)
        return;
    try {
        RunSql(m_connectionName, "rollback");
    } catch (const DatabaseError &) {
        // The engine rolls back a transaction whose connection closes; nothing is kept either way.
    }
}

void BulkTransaction::Begin()
{
    Clock &clock = CurrentClock();
    if (m_held >= 0) {
        const qint64 room = std::min(RoomMilliseconds, m_held + PauseMargin);
        clock.Sleep(room - Elapsed());
    }
    RunSql(m_connectionName, "begin immediate");
    m_open = true;
    m_since = clock.Milliseconds();
}

bool BulkTransaction::Due() const
{
    return Elapsed() >= LongestMilliseconds;
}

bool BulkTransaction::CommitIfDue()
{
    if (!Due())
        return false;
    Commit();
    Begin();
    return true;
}

void BulkTransaction::Commit()
{
    RunSql(m_connectionName, "commit");
    m_open = false;
    m_held = Elapsed();
    m_since += m_held;
    if (m_committed)
        m_committed();
}

qint64 BulkTransaction::Elapsed() const
{
    return CurrentClock().Milliseconds() - m_since;
}

void BulkTransaction::CommitAfter(const std::function<void()> &writes)
{
    try {
        writes();
    } catch (...) {
        if (m_open) {
            try {
                Commit();
            } catch (const DatabaseError &) {
                // The first failure is what the person must know of; the rows since the last
                // commit are rolled back when this goes, and the count of those kept stays true.
            }
        }
        throw;
    }
    if (m_open)
        Commit();
}
