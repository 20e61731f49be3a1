/*
 * Checks that the contact statements store and read any value exactly, touch only the rows and
 * columns they name, and return rows in the orders callers use. Each test gets its own folder and
 * data module from the fixture. It drives the module's shared query with OpenQuery for selects and
 * ExecQuery for writes, binding values through BindTexts. Results are read back through the
 * query's fields or straight from the folder's rows and stored cells. The last tests cover a
 * failed select, the shape of new keys, a file locked by another connection, and the table of card
 * UIDs.
 */
#include "store/CardUids.h"
#include "store/DatabaseError.h"
#include "store/SqlStatement.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "tests/Fixtures.h"
#include "tests/HostileValues.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// Binds the key to the first column and the same value to every other contact column, so the list
// holds ContactColumns.size() values with the key first.
SqlStatement AllColumnsInsert(const QString &key, const QString &value)
{
    QStringList values{key};
    for (int i = 1; i < ContactColumns.size(); ++i)
        values << value;
    return BindTexts(Statements::InsertContact, values);
}

class StatementsTest : public ::testing::Test {
protected:
    ContactsFolder folder;
    // Members initialize in declaration order, so the folder exists before the module opens it and
    // query is bound only after the module is open.
    std::unique_ptr<TDM_Main> module = OpenDataModule(folder);
    StaticQuery &query = DM_Main->qry_Pub;
};

} // namespace

// Values that have broken or altered statements built as text elsewhere.
TEST_F(StatementsTest, HostileValuesAreStoredAndReadBackExactly)
{
    // A lone NUL character, used below inside and at the end of a value.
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
    // For each value: insert it into every column, read it back from each non-key column, then
    // update every column and check that the new value arrives.
    for (int i = 0; i < values.size(); ++i) {
        const QString key = NewContactKey();
        ExecQuery(query, AllColumnsInsert(key, values.at(i)));
        OpenQuery(query, BindTexts(Statements::SelectByKey, {key}));
        ASSERT_EQ(query.RecordCount(), 1) << "value " << i;
        for (const QString &column : ContactColumns.mid(1))
            EXPECT_EQ(query.FieldByName(column), values.at(i)) << "value " << i << " column " << column.toStdString();

        // Appending a quote and a format specifier sends a hostile suffix through the update path
        // as well.
        const QString changed = values.at(i) + QStringLiteral("'%s");
        QStringList update;
        for (int c = 1; c < ContactColumns.size(); ++c)
            update << changed;
        // UpdateContact takes the non-key columns first and the key last.
        ExecQuery(query, BindTexts(Statements::UpdateContact, update << key));
        OpenQuery(query, BindTexts(Statements::SelectByKey, {key}));
        EXPECT_EQ(query.FieldByName(QStringLiteral("notes")), changed) << "value " << i;
    }
    // One row per value, so no insert or update added or dropped a row.
    EXPECT_EQ(folder.Rows().size(), values.size());
}

namespace {

// The keys of the rows a select returned, in its order.
QStringList KeysOf(StaticQuery &query)
{
    // Reads from the current position to Eof, so the query is left at its end.
    QStringList keys;
    for (; !query.Eof(); query.Next())
        keys << query.FieldByName(QStringLiteral("pkcontact"));
    return keys;
}

} // namespace

// Each read gives the rows and columns its callers rely on: the list's two columns in name
// order (letter case ignored) or in the order the rows were stored, whole rows for the
// export and the printout, one row by its exact key.
TEST_F(StatementsTest, ReadsGiveTheirRowsInTheirOrders)
{
    // Stored in the order K-c, K-a, K-b. Sorting the names without regard to case gives alice
    // (K-b), Bob (K-a), carol (K-c).
    folder.Insert({{{"pkcontact", "K-c"}, {"contactname", "carol"}, {"notes", "third"}},
                   {{"pkcontact", "K-a"}, {"contactname", "Bob"}},
                   {{"pkcontact", "K-b"}, {"contactname", "alice"}}});
    const struct {
        const QString &statement;
        QStringList values;
        QStringList keys;
        // How many leading entries of ContactColumns must sit at their own index in the result.
        // The two list statements give only the first two.
        int columns;
    } cases[] = {
        {Statements::ListSortedByName, {}, {"K-b", "K-a", "K-c"}, 2},
        {Statements::ListInTableOrder, {}, {"K-c", "K-a", "K-b"}, 2},
        {Statements::SelectByKey, {"K-a"}, {"K-a"}, int(ContactColumns.size())},
        {Statements::SelectByKey, {"k-a"}, {}, int(ContactColumns.size())},
        {Statements::SelectLike, {"%"}, {"K-c", "K-a", "K-b"}, int(ContactColumns.size())},
    };
    // The "k-a" case finds no row, because key matching keeps letter case. SelectLike with "%"
    // matches every row, in stored order.
    for (const auto &c : cases) {
        OpenQuery(query, BindTexts(c.statement, c.values));
        EXPECT_EQ(KeysOf(query), c.keys) << c.statement.toStdString();
        for (int i = 0; i < c.columns; ++i)
            EXPECT_EQ(query.FieldIndex(ContactColumns.at(i)), i) << c.statement.toStdString();
    }
}

// Each write changes exactly the row and the columns it names.
TEST_F(StatementsTest, WritesChangeTheirRowAndColumnsOnly)
{
    folder.Insert({{{"pkcontact", "K-keep"}, {"contactname", "Kept"}, {"notes", "as it was"}}});
    // Each non-key column gets a value carrying its own column name, so a value bound to the wrong
    // column shows up as a mismatch.
    QStringList twelve;
    for (int i = 1; i < ContactColumns.size(); ++i)
        twelve << QStringLiteral("v-") + ContactColumns.at(i);
    ExecQuery(query, BindTexts(Statements::InsertContact, QStringList{"K-new"} + twelve));
    Row added{{"pkcontact", "K-new"}};
    for (int i = 1; i < ContactColumns.size(); ++i)
        added.insert(ContactColumns.at(i), twelve.at(i - 1));
    // Row 1 is the one just inserted, after K-keep.
    EXPECT_EQ(folder.Rows().value(1), added);

    for (QString &value : twelve)
        value += QStringLiteral(" changed");
    // The update reports exactly one changed row.
    EXPECT_EQ(ExecQuery(query, BindTexts(Statements::UpdateContact, twelve + QStringList{"K-new"})), 1);
    for (int i = 1; i < ContactColumns.size(); ++i)
        added.insert(ContactColumns.at(i), twelve.at(i - 1));
    EXPECT_EQ(folder.Rows().value(1), added);

    // The six values are the key, name, email1, home1, home2 and biz1, in the order checked below.
    ExecQuery(query, BindTexts(Statements::InsertImported, {"K-im", "Friendly", "sign@in", "1", "2", "3"}));
    const Row imported = folder.Rows().value(2);
    EXPECT_EQ(imported.value("contactname"), "Friendly");
    EXPECT_EQ(imported.value("email1"), "sign@in");
    EXPECT_EQ(imported.value("home1"), "1");
    EXPECT_EQ(imported.value("home2"), "2");
    EXPECT_EQ(imported.value("biz1"), "3");

    EXPECT_EQ(ExecQuery(query, BindTexts(Statements::DeleteByKey, {"K-new"})), 1);
    // A key differing only in case deletes nothing and reports zero rows.
    EXPECT_EQ(ExecQuery(query, BindTexts(Statements::DeleteByKey, {"k-keep"})), 0);
    // K-keep, untouched, and the imported row remain, in stored order.
    const QList<Row> left = folder.Rows();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(0).value("notes"), "as it was");
    EXPECT_EQ(left.at(1).value("pkcontact"), "K-im");
}

// Whatever a value holds, it is stored exactly (a lone surrogate as U+FFFD), reaches only
// the row and column it is meant for, and a key picks no row but its own.
TEST_F(StatementsTest, HostileValuesFromAFixedSeedAreStoredExactlyAndChangeNothingElse)
{
    const QList<QString> values = HostileValues();
    // One copy of the value per non-key column.
    const auto allFields = [](const QString &value) { return QStringList(ContactColumns.size() - 1, value); };
    QStringList keys;
    for (const QString &value : values) {
        keys << NewContactKey();
        EXPECT_EQ(ExecQuery(query, BindTexts(Statements::InsertContact, QStringList{keys.last()} + allFields(value))), 1);
    }
    // Reads the file directly. Row i must hold values[(i + shift) % n] as text in every non-key
    // column. With shift 1, row 0 holds value 1 and the last row holds value 0.
    const auto expectStored = [&](int shift, const char *after) {
        const auto rows = StoredCells(folder.DatabasePath());
        ASSERT_EQ(rows.size(), values.size()) << after;
        for (int i = 0; i < values.size(); ++i) {
            const StoredCell expected{SQLITE_TEXT, StoredBytes(values.at((i + shift) % values.size()))};
            for (const QString &column : ContactColumns.mid(1))
                ASSERT_EQ(rows.value(keys.at(i).toLatin1()).value(column), expected) << after << ": value " << i << ", " << column.toStdString();
        }
    };
    expectStored(0, "insert");

    // Rotates the values: each row is updated to the value that follows its own.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ExecQuery(query, BindTexts(Statements::UpdateContact, allFields(values.at((i + 1) % values.size())) << keys.at(i))), 1);
    expectStored(1, "update");

    // Uses each hostile value as a key. None matches any of the stored keys, so selects find
    // nothing, deletes change nothing, and the stored cells stay as they were after the update.
    for (const QString &value : values) {
        OpenQuery(query, BindTexts(Statements::SelectByKey, {value}));
        EXPECT_EQ(query.RecordCount(), 0);
        EXPECT_EQ(ExecQuery(query, BindTexts(Statements::DeleteByKey, {value})), 0);
    }
    expectStored(1, "selects and deletes of other keys");
}

TEST_F(StatementsTest, StatementsSelectInsertUpdateAndDeleteTheRowsTheyName)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Bob")), Contact(QStringLiteral("K2"), QStringLiteral("alice")),
                   Contact(QStringLiteral("K3"), QStringLiteral("carol"))});

    // The name list needs no bound values.
    OpenQuery(query, Statements::ListSortedByName);
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldByName(QStringLiteral("contactname"));
    EXPECT_EQ(names, QStringList({QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("carol")}))
        << "names sort without regard to letter case";

    OpenQuery(query, BindTexts(Statements::SelectLike, {QStringLiteral("%")}));
    EXPECT_EQ(query.RecordCount(), 3);
    // A pattern with no wildcard matches only the one key.
    OpenQuery(query, BindTexts(Statements::SelectLike, {QStringLiteral("K2")}));
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("contactname")), QStringLiteral("alice"));

    ExecQuery(query, BindTexts(Statements::InsertImported,
                               {QStringLiteral("K4"), QStringLiteral("dave"), QStringLiteral("d@x"), QStringLiteral("1"),
                                QStringLiteral("2"), QStringLiteral("3")}));
    OpenQuery(query, BindTexts(Statements::SelectByKey, {QStringLiteral("K4")}));
    EXPECT_EQ(query.FieldByName(QStringLiteral("home2")), QStringLiteral("2"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("address")), QString()) << "a column never written reads empty";

    // After K2 is deleted, K1, K3 and the imported K4 remain.
    ExecQuery(query, BindTexts(Statements::DeleteByKey, {QStringLiteral("K2")}));
    OpenQuery(query, Statements::ListInTableOrder);
    EXPECT_EQ(query.RecordCount(), 3);
}

TEST_F(StatementsTest, AFailedSelectClosesTheQueryAndTheNextStatementRuns)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("bob"))});
    // Opening a good select first means the query holds an active result when the bad one fails.
    OpenQuery(query, Statements::ListInTableOrder);
    try {
        OpenQuery(query, QStringLiteral("select * from nowhere"));
        FAIL() << "the select should fail";
    } catch (const DatabaseError &error) {
        // The message is SQLite's own text.
        EXPECT_EQ(error.message(), QStringLiteral("no such table: nowhere"));
    }
    // The failure also drops the earlier result, leaving the query inactive and empty.
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.RecordCount(), 0);
    OpenQuery(query, Statements::ListInTableOrder);
    EXPECT_EQ(query.RecordCount(), 1);
}

TEST_F(StatementsTest, NewKeysAreDistinctUpperCaseGuidsWithoutBraces)
{
    // Upper-case hex in 8-4-4-4-12 groups, anchored so braces or extra text fail the match.
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString key = NewContactKey();
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    // All 1000 keys differ.
    EXPECT_EQ(seen.size(), 1000);
}

TEST_F(StatementsTest, AFileLockedByAnotherWriterIsWaitedForThenReported)
{
    // A second connection of its own, beside the module's.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &writer, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);

    // A lock let go while the statement waits: the statement goes through.
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is released after 300 ms while the insert waits, so the insert passes only if the
    // module keeps retrying a busy file for longer than that.
    std::thread releaser([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    });
    ExecQuery(query, AllColumnsInsert(NewContactKey(), QStringLiteral("x")));
    // The thread must end before the writer is used again.
    releaser.join();

    // A lock kept: the engine's message, and the file intact.
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        ExecQuery(query, AllColumnsInsert(NewContactKey(), QStringLiteral("y")));
        // ADD_FAILURE does not return, so the rollback and close below still run if the insert
        // wrongly succeeds.
        ADD_FAILURE() << "the insert should fail";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("database is locked"));
    }
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // Only the row from the first insert was stored.
    EXPECT_EQ(folder.Rows().size(), 1);
}

// A card's UID finds the contact it became, in a table beside contacts that leaves the
// contacts table as other programs know it.
TEST_F(StatementsTest, CardUidsFindTheirContactsAndLeaveTheContactsTableAlone)
{
    const QList<Row> before = folder.Rows();
    CardUids::Prepare(query);
    // Preparing a second time is accepted.
    CardUids::Prepare(query); // a file that has the table keeps it
    // An unknown UID gives an empty string.
    EXPECT_EQ(CardUids::ContactOf(query, QStringLiteral("urn:uuid:1")), QString());
    CardUids::Remember(query, QStringLiteral("urn:uuid:1"), QStringLiteral("KEY-A"));
    // A UID containing a quote.
    CardUids::Remember(query, QStringLiteral("phone-uid-'2"), QStringLiteral("KEY-B"));
    EXPECT_EQ(CardUids::ContactOf(query, QStringLiteral("urn:uuid:1")), QStringLiteral("KEY-A"));
    EXPECT_EQ(CardUids::ContactOf(query, QStringLiteral("phone-uid-'2")), QStringLiteral("KEY-B"));
    // Remembering a UID again replaces its contact.
    CardUids::Remember(query, QStringLiteral("urn:uuid:1"), QStringLiteral("KEY-C"));
    EXPECT_EQ(CardUids::ContactOf(query, QStringLiteral("urn:uuid:1")), QStringLiteral("KEY-C"));
    // The contacts table is unchanged by everything above.
    EXPECT_EQ(folder.Rows(), before);
}
