#include "store/BulkTransaction.h"

#include "store/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {
constexpr qint64 LongestMilliseconds = 250;
} // namespace

BulkTransaction::BulkTransaction(QString connectionName, std::function<void()> committed)
    : m_connectionName(std::move(connectionName))
    , m_committed(std::move(committed))
{
    begin();
}

BulkTransaction::~BulkTransaction()
{
    if (m_open)
        QSqlDatabase::database(m_connectionName, false).rollback();
}

void BulkTransaction::begin()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());
    m_open = true;
    m_since.start();
}

bool BulkTransaction::CommitIfDue()
{
    if (m_since.elapsed() < LongestMilliseconds)
        return false;
    Commit();
    begin();
    return true;
}

void BulkTransaction::Commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
    m_open = false;
    if (m_committed)
        m_committed();
}

void BulkTransaction::CommitAfter(const std::function<void()> &inserts)
{
    try {
        inserts();
    } catch (...) {
        Commit();
        throw;
    }
    Commit();
}
