#include "store/BulkTransaction.h"
#include "store/SqlStatement.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "desktop/Errors.h"
#include "tests/Fixtures.h"
#include "tests/OtherWriter.h"
#include "tests/StepClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

void InsertContact(const QString &key)
{
    ExecQuery(DM_Main->qry_Pub, BindTexts(Statements::InsertImported, {key, key, {}, {}, {}, {}}));
}

} // namespace

// Other programs see the rows once a quarter second has passed or the transaction commits;
// what was never committed is rolled back.
TEST(BulkTransaction, CommitsWhenAQuarterSecondHasPassedAndWhenAsked)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    StepClock clock;
    {
        BulkTransaction transaction(DM_Main->connectionName());
        InsertContact(QStringLiteral("K1"));
        clock.Advance(249);
        EXPECT_FALSE(transaction.CommitIfDue()) << "before the quarter second is up";
        EXPECT_TRUE(folder.Rows().isEmpty());
        clock.Advance(1);
        EXPECT_TRUE(transaction.CommitIfDue());
        EXPECT_EQ(folder.Rows().size(), 1);
        InsertContact(QStringLiteral("K2"));
        clock.Advance(249);
        EXPECT_FALSE(transaction.Due()) << "counted from the commit";
        transaction.Commit();
        EXPECT_EQ(folder.Rows().size(), 2);
    }
    {
        BulkTransaction abandoned(DM_Main->connectionName());
        InsertContact(QStringLiteral("K3"));
    }
    EXPECT_EQ(folder.Rows().size(), 2);
    InsertContact(QStringLiteral("K4")); // the connection is out of every transaction
    EXPECT_EQ(folder.Rows().size(), 3);
}

// The room after a commit is as long as the transaction held the lock and 5 ms more, at most
// 120 ms, and time spent since the commit counts towards it.
TEST(BulkTransaction, WaitsBeforeItsNextBeginOnlyForWhatIsLeftOfTheRoom)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    const struct {
        qint64 held;    // how long the transaction held the lock
        qint64 between; // time from its commit to the next begin
        qint64 waited;
    } cases[] = {
        {10, 0, 15}, {10, 15, 0}, {10, 40, 0}, {114, 0, 119}, {115, 0, 120}, {300, 0, 120}, {300, 50, 70},
        {300, 120, 0}, {0, 0, 5},
    };
    for (const auto &c : cases) {
        StepClock clock;
        BulkTransaction transaction(DM_Main->connectionName());
        clock.Advance(c.held);
        transaction.Commit();
        clock.Advance(c.between);
        transaction.Begin();
        transaction.Commit();
        const qint64 waited = clock.waits.isEmpty() ? 0 : qMax<qint64>(0, clock.waits.first());
        EXPECT_EQ(waited, c.waited) << "held " << c.held << " ms, begun " << c.between << " ms after";
    }
}

// The write lock is taken as the transaction begins: a statement inside it never meets a
// lock that another program took after the begin, which would fail at once.
TEST(BulkTransaction, HoldsTheFileForWritingFromItsBegin)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    {
        BulkTransaction transaction(DM_Main->connectionName());
        EXPECT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_BUSY);
        InsertContact(QStringLiteral("K1"));
        transaction.Commit();
    }
    EXPECT_EQ(sqlite3_exec(other, "begin immediate; commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(folder.Rows().size(), 1);
}

// A failure that makes even the rescue commit fail: the person is told of the first, and
// nothing of the failed transaction is kept.
TEST(BulkTransaction, WhenTheRescueCommitFailsTooTheFirstFailureGoesOn)
{
    const ContactsFolder folder;
    folder.Exec(QStringLiteral("create table child (key text references contacts (pkcontact) deferrable initially deferred)"));
    const auto module = OpenDataModule(folder);
    ExecQuery(DM_Main->qry_Pub, QStringLiteral("pragma foreign_keys = on"));
    int commits = 0;
    try {
        BulkTransaction transaction(DM_Main->connectionName(), [&commits] { ++commits; });
        transaction.CommitAfter([] {
            InsertContact(QStringLiteral("K1"));
            ExecQuery(DM_Main->qry_Pub, QStringLiteral("insert into child values ('nobody')"));
            throw PelmoraError(QStringLiteral("The first failure"));
        });
        ADD_FAILURE() << "no failure went on";
    } catch (const PelmoraError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The first failure"));
    }
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(folder.Rows().isEmpty());
    InsertContact(QStringLiteral("K2")); // the connection is out of every transaction
    EXPECT_EQ(folder.Rows().size(), 1);
}

// Another program waiting for the file gets in between two transactions, however long the
// work goes on: SQLite's busy handler looks again at most every 100 ms, so the room must be
// at least as long.
TEST(BulkTransaction, LeavesAnotherWriterRoomBetweenItsTransactions)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    const OtherWriter other(folder.DatabasePath());
    qint64 from = 0;
    {
        BulkTransaction transaction(DM_Main->connectionName());
        from = other.Now();
        QElapsedTimer working;
        working.start();
        for (int i = 0; working.elapsed() < 1300; ++i) {
            InsertContact(QStringLiteral("K%1").arg(i));
            transaction.CommitIfDue();
            QThread::msleep(1);
        }
        transaction.Commit();
    }
    EXPECT_GE(other.WritesBetween(from, other.Now()), 3);
    EXPECT_EQ(other.Failures(), 0);
}

namespace {

// Keys read a few at a time, the reading failing once some were read.
class FailingReader {
public:
    explicit FailingReader(int failAfter)
        : m_failAfter(failAfter)
    {
    }
    void ReadMore()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_read == m_failAfter)
                throw PelmoraError(QStringLiteral("the file went away"));
            m_waiting << QStringLiteral("K%1").arg(++m_read);
        }
    }
    bool Empty() const { return m_waiting.isEmpty(); }
    // A key taken where none waits fails the test rather than crashing it.
    QString Take()
    {
        if (m_waiting.isEmpty()) {
            ADD_FAILURE() << "a key was taken where none waited";
            return QString();
        }
        return m_waiting.takeFirst();
    }

private:
    int m_failAfter;
    int m_read = 0;
    QStringList m_waiting;
};

} // namespace

// Whatever was read before the reading failed is stored, each transaction short, and the
// failure still reaches the caller.
TEST(BulkTransaction, StoringInTurnsKeepsWhatWasReadBeforeTheReadingFailed)
{
    const ContactsFolder folder;
    const auto module = OpenDataModule(folder);
    StepClock clock;
    FailingReader reader(8);
    BulkTransaction transaction(DM_Main->connectionName());
    try {
        StoreInTurns(transaction, reader, [&clock](const QString &key) {
            InsertContact(key);
            clock.Advance(60); // a few to a transaction
        });
        ADD_FAILURE() << "the reading's failure goes on";
    } catch (const PelmoraError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("the file went away"));
    }
    QStringList keys;
    for (const Row &row : folder.Rows())
        keys << row.value(QStringLiteral("pkcontact"));
    EXPECT_EQ(keys, QStringList({"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8"}));
}
