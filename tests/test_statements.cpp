/*
 * Tests for the statement helpers and the query they feed, each run on a fresh ContactsFolder
 * whose database the fixture opens into a data module. FormatSql and SqlWithValue turn a
 * Statements text and values into SQL. OpenQuery runs a select on a StaticQuery and ExecQuery runs
 * anything else, and an engine failure comes back as a DatabaseError carrying the engine's own
 * message. The tests round-trip awkward values, check each statement against the rows it names,
 * recover from a failed select, check the shape of new keys, and meet read-only and locked files.
 */
#include "store/Errors.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "tests/Fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// For n names in ContactColumns the list holds n values: key first, then value repeated for every
// other column.
QString AllColumnsInsert(const QString &key, const QString &value)
{
    QStringList values{key};
    for (int i = 1; i < ContactColumns.size(); ++i)
        values << value;
    return FormatSql(Statements::InsertContact, values);
}

// Members initialise in declaration order, so the folder exists before the module is opened on it.
// query refers to DM_Main's qry_Pub, which is read only after module is made.
class StatementsTest : public ::testing::Test {
protected:
    ContactsFolder folder;
    std::unique_ptr<TDM_Main> module = OpenDataModule(folder);
    StaticQuery &query = DM_Main->qry_Pub;
};

} // namespace

// Values that have broken or altered statements built as text elsewhere.
TEST_F(StatementsTest, HostileValuesAreStoredAndReadBackExactly)
{
    // A lone NUL character. The sixth value carries two of them, one inside and one at its end, so
    // any handling that stops at the first NUL would shorten it.
    const QString nul(QChar(0));
    const QStringList values = {
        QStringLiteral("O'Brien"),
        QStringLiteral("''; drop table contacts; --"),
        QStringLiteral("%s %s %1 %2 %%"),
        QStringLiteral("back\\slash \\' \\n"),
        QStringLiteral("line one\r\nline two\nline three"),
        QStringLiteral("before") + nul + QStringLiteral("after") + nul,
        QStringLiteral("王小明 — Ελένη — محمد — 😀"),
        QString(5000, QLatin1Char('x')) + QStringLiteral("'") + QString(5000, QLatin1Char('y')),
        QStringLiteral("  padded  "),
        QString(),
    };
    // Each value goes in under a fresh key and is read back from every non-key column, then is
    // updated and read back again, so both the insert and the update path carry it.
    for (int i = 0; i < values.size(); ++i) {
        const QString key = NewContactKey();
        ExecQuery(query, AllColumnsInsert(key, values.at(i)));
        OpenQuery(query, SqlWithValue(Statements::SelectByKeyPrefix, key));
        ASSERT_EQ(query.RecordCount(), 1) << "value " << i;
        for (const QString &column : ContactColumns.mid(1))
            EXPECT_EQ(query.FieldByName(column), values.at(i)) << "value " << i << " column " << column.toStdString();

        // Appending a quote and a format marker puts both through the update statement as well.
        const QString changed = values.at(i) + QStringLiteral("'%s");
        QStringList update;
        for (int c = 1; c < ContactColumns.size(); ++c)
            update << changed;
        // UpdateContact is filled with one value for each non-key column followed by the key.
        ExecQuery(query, FormatSql(Statements::UpdateContact, update << key));
        OpenQuery(query, SqlWithValue(Statements::SelectByKeyPrefix, key));
        EXPECT_EQ(query.FieldByName(QStringLiteral("notes")), changed) << "value " << i;
    }
    // Each value added one row, so the table holds values.size() rows.
    EXPECT_EQ(folder.Rows().size(), values.size());
}

TEST_F(StatementsTest, FormatFillsPositionsInOrderWithoutResubstituting)
{
    // The first value is itself "%s". The result shows it is placed as-is and not filled again by
    // the second value.
    EXPECT_EQ(FormatSql(QStringLiteral("('%s','%s')"), {QStringLiteral("%s"), QStringLiteral("b")}),
              QStringLiteral("('%s','b')"));
    // A quote inside the value is doubled within the literal: a'b becomes 'a''b'.
    EXPECT_EQ(SqlWithValue(Statements::DeleteByKeyPrefix, QStringLiteral("a'b")),
              QStringLiteral("delete from contacts where pkcontact='a''b'"));
}

TEST_F(StatementsTest, StatementsSelectInsertUpdateAndDeleteTheRowsTheyName)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Bob")), Contact(QStringLiteral("K2"), QStringLiteral("alice")),
                   Contact(QStringLiteral("K3"), QStringLiteral("carol"))});

    OpenQuery(query, Statements::ListSortedByName);
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldByName(QStringLiteral("contactname"));
    EXPECT_EQ(names, QStringList({QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("carol")}))
        << "names sort without regard to letter case";

    // With "%" all three rows come back, so the value keeps its meaning as a LIKE wildcard; "K2"
    // matches only its own row.
    OpenQuery(query, SqlWithValue(Statements::SelectLikePrefix, QStringLiteral("%")));
    EXPECT_EQ(query.RecordCount(), 3);
    OpenQuery(query, SqlWithValue(Statements::SelectLikePrefix, QStringLiteral("K2")));
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("contactname")), QStringLiteral("alice"));

    // InsertImported takes six values, key and name first. Here home2 receives the fifth, "2", and
    // address is not among the columns it writes.
    ExecQuery(query, FormatSql(Statements::InsertImported,
                               {QStringLiteral("K4"), QStringLiteral("dave"), QStringLiteral("d@x"), QStringLiteral("1"),
                                QStringLiteral("2"), QStringLiteral("3")}));
    OpenQuery(query, SqlWithValue(Statements::SelectByKeyPrefix, QStringLiteral("K4")));
    EXPECT_EQ(query.FieldByName(QStringLiteral("home2")), QStringLiteral("2"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("address")), QString()) << "a column never written reads empty";

    // Deleting K2 from four rows leaves three.
    ExecQuery(query, SqlWithValue(Statements::DeleteByKeyPrefix, QStringLiteral("K2")));
    OpenQuery(query, Statements::ListInTableOrder);
    EXPECT_EQ(query.RecordCount(), 3);
}

TEST_F(StatementsTest, AFailedSelectClosesTheQueryAndTheNextStatementRuns)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("bob"))});
    OpenQuery(query, Statements::ListInTableOrder);
    // The failing select must throw, and must also leave the query closed with no records rather
    // than still showing the earlier result.
    try {
        OpenQuery(query, QStringLiteral("select * from nowhere"));
        FAIL() << "the select should fail";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("no such table: nowhere"));
    }
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.RecordCount(), 0);
    // The same query object must then run the next statement normally.
    OpenQuery(query, Statements::ListInTableOrder);
    EXPECT_EQ(query.RecordCount(), 1);
}

TEST_F(StatementsTest, NewKeysAreDistinctUpperCaseGuidsWithoutBraces)
{
    // Eight, four, four, four and twelve upper-case hexadecimal digits joined by hyphens, with no
    // braces.
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString key = NewContactKey();
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    // 1000 draws must give 1000 distinct keys.
    EXPECT_EQ(seen.size(), 1000);
}

TEST_F(StatementsTest, AReadOnlyFileIsReadAndRefusesWritesWithTheEnginesMessage)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("bob"))});
    // Dropping the module closes the file, so that the file is reopened under the new permissions.
    module.reset();
    QFile::setPermissions(folder.DatabasePath(), QFile::ReadOwner | QFile::ReadGroup);
    // Permission bits do not bind a superuser, so the test is skipped where the file stays
    // writable.
    if (QFileInfo(folder.DatabasePath()).isWritable())
        GTEST_SKIP() << "the file stays writable for this user (root)";
    module = OpenDataModule(folder);
    OpenQuery(DM_Main->qry_Pub, Statements::ListInTableOrder);
    EXPECT_EQ(DM_Main->qry_Pub.RecordCount(), 1);
    try {
        // The read has succeeded; the delete must fail with the engine's read-only message.
        ExecQuery(DM_Main->qry_Pub, SqlWithValue(Statements::DeleteByKeyPrefix, QStringLiteral("K1")));
        FAIL() << "the delete should fail";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("attempt to write a readonly database"));
    }
}

TEST_F(StatementsTest, AFileLockedByAnotherWriterIsWaitedForThenReported)
{
    sqlite3 *writer = nullptr;
    // A second connection opened straight through SQLite's C interface plays the other writer.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &writer, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);

    // A lock let go while the statement waits: the statement goes through.
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // The releaser rolls back after 300 ms while the insert below is still waiting. The insert
    // must then go through, so a busy lock is waited on rather than failing at once.
    std::thread releaser([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    });
    ExecQuery(query, AllColumnsInsert(NewContactKey(), QStringLiteral("x")));
    releaser.join();

    // A lock kept: the engine's message, and the file intact.
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // This time the lock is never released during the wait, so the insert must fail with the
    // engine's "database is locked".
    try {
        ExecQuery(query, AllColumnsInsert(NewContactKey(), QStringLiteral("y")));
        ADD_FAILURE() << "the insert should fail";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("database is locked"));
    }
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // Only the first insert's row is there; the failed insert left nothing behind.
    EXPECT_EQ(folder.Rows().size(), 1);
}
