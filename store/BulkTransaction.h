#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// Many inserts in one transaction, which makes them fast without holding other programs
// off the file for long: it commits when asked, and on its own whenever a quarter of a
// second has passed since it began. A transaction left open is rolled back.
class BulkTransaction {
public:
    // committed, when given, runs after every commit.
    explicit BulkTransaction(QString connectionName, std::function<void()> committed = {});
    ~BulkTransaction();
    BulkTransaction(const BulkTransaction &) = delete;
    BulkTransaction &operator=(const BulkTransaction &) = delete;

    // Commits and begins anew once the quarter second is over, and says whether it did;
    // throws DatabaseError.
    bool CommitIfDue();
    // Commits what is done and ends the transaction; throws DatabaseError.
    void Commit();
    // Runs the inserts and commits what they stored, also when one of them fails: the
    // failure then goes on to the caller with every row stored before it kept.
    void CommitAfter(const std::function<void()> &inserts);

private:
    void begin();

    QString m_connectionName;
    std::function<void()> m_committed;
    QElapsedTimer m_since;
    bool m_open = false;
};
