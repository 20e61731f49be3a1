#pragma once

#include <QElapsedTimer>
#include <QString>

// Many inserts in one transaction, which makes them fast without holding other programs
// off the file for long: it commits when asked, and on its own whenever a quarter of a
// second has passed since it began. An error part-way is meant to be followed by Commit(),
// so the rows stored before it stay; a transaction left open is rolled back.
class BulkTransaction {
public:
    explicit BulkTransaction(QString connectionName);
    ~BulkTransaction();
    BulkTransaction(const BulkTransaction &) = delete;
    BulkTransaction &operator=(const BulkTransaction &) = delete;

    // Commits and begins anew once the quarter second is over, and says whether it did;
    // throws DatabaseError.
    bool CommitIfDue();
    // Commits what is done and ends the transaction; throws DatabaseError.
    void Commit();

private:
    void begin();

    QString m_connectionName;
    QElapsedTimer m_since;
    bool m_open = false;
};
