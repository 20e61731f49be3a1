#pragma once

#include <QString>

#include <functional>

// Many writes in few transactions, which makes them fast without holding other programs off
// the file for long. Each transaction takes the file's write lock as it begins, so that no
// statement inside it can fail at once on a lock another program took meanwhile. It commits
// when asked, and on its own once a quarter of a second has passed. A transaction left open
// is rolled back.
//
// Between two transactions other programs get room to write: a program waiting for the file
// through SQLite's busy handler looks again after a pause that grows with its wait, up to
// 100 ms, and never pauses much longer than it has already waited. So after a transaction
// that held the lock for a while the next one begins only when as long (at most 120 ms) has
// passed since the commit; time spent meanwhile on other work counts, and only the rest is
// waited for. Its time is the program's clock (store/Clock.h).
class BulkTransaction {
public:
    // Begins the first transaction; committed, when given, runs after every commit. Throws
    // DatabaseError.
    explicit BulkTransaction(QString connectionName, std::function<void()> committed = {});
    ~BulkTransaction();
    BulkTransaction(const BulkTransaction &) = delete;
    BulkTransaction &operator=(const BulkTransaction &) = delete;

    // Begins a transaction after a Commit, once the room for other programs is over; throws
    // DatabaseError.
    void Begin();
    // Whether the transaction has held the file for a quarter of a second.
    bool Due() const;
    // Commits and begins anew once the quarter second is over, and says whether it did;
    // throws DatabaseError.
    bool CommitIfDue();
    // Commits what is done and ends the transaction; throws DatabaseError.
    void Commit();
    // Runs the writes and commits what they stored, also when one of them fails: the failure
    // then goes on to the caller with every row stored before it kept. When that commit
    // fails too, the first failure is the one that goes on.
    void CommitAfter(const std::function<void()> &writes);

private:
    qint64 Elapsed() const; // since m_since

    QString m_connectionName;
    std::function<void()> m_committed;
    qint64 m_since = 0;    // the clock's time at the transaction's begin, then at the last commit
    qint64 m_held = -1;    // how long the last transaction held the lock, in milliseconds; -1 before it
    bool m_open = false;
};

// Stores what pending reads, a transaction at a time: each stores for a quarter of a second
// at most, and between two of them pending reads on, which is the room other programs get
// to write. Pending has Empty(), Take() and ReadMore(); store takes what Take() gives. What
// was read before a failure of the reading is stored before the failure goes on, so that
// nothing read is lost.
template <typename Pending, typename Store>
void StoreInTurns(BulkTransaction &transaction, Pending &pending, Store store)
{
    transaction.CommitAfter([&] {
        for (;;) {
            while (!pending.Empty() && !transaction.Due())
                store(pending.Take());
            transaction.Commit();
            try {
                pending.ReadMore();
            } catch (...) {
                if (!pending.Empty())
                    transaction.Begin();
                while (!pending.Empty())
                    store(pending.Take());
                throw;
            }
            if (pending.Empty())
                return;
            transaction.Begin();
        }
    });
}
