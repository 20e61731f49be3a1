#include "store/ContactRows.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// More rows than a piece holds, with names in every letter case, NULL names and a NULL key
// where the table takes one.
void InsertRows(const ContactsFolder &folder, int count)
{
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        const QString name = i % 3 == 0 ? QStringLiteral("name %1").arg(count - i, 4) : QStringLiteral("NAME %1").arg(count - i, 4);
        rows << Contact(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), name);
    }
    folder.Insert(rows);
    folder.Exec(QStringLiteral("update contacts set contactname=null where pkcontact in ('K0007','K0300')"));
    folder.Exec(QStringLiteral("update or ignore contacts set pkcontact=null where pkcontact='K0400'"));
}

// The keys as the engine gives them for a statement, a NULL key as "(null)".
QStringList EngineKeys(const ContactsFolder &folder, const char *statement)
{
    QStringList keys;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *rows = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const auto *key = reinterpret_cast<const char *>(sqlite3_column_text(rows, 0));
        keys << (key ? QString::fromUtf8(key) : QStringLiteral("(null)"));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return keys;
}

// Waits until another connection waits to commit a write: from then on no reader may begin,
// so that it writes as soon as the reader lets go of the file.
void WaitForAWriterAtItsCommit(const ContactsFolder &folder)
{
    sqlite3 *probe = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &probe, SQLITE_OPEN_READONLY, nullptr);
    while (sqlite3_exec(probe, "select count(*) from contacts", nullptr, nullptr, nullptr) == SQLITE_OK)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sqlite3_close(probe);
}

QStringList ReadKeys(ContactRows &rows, const std::function<void(qint64 read)> &afterEach = {})
{
    QStringList keys;
    const int key = rows.FieldIndex(QStringLiteral("PKCONTACT"));
    while (rows.Next()) {
        keys << (rows.Value(key).isNull() ? QStringLiteral("(null)") : rows.Value(key));
        if (afterEach)
            afterEach(rows.Count());
    }
    return keys;
}

} // namespace

// The table as other programs may make it: without rowids, or with a column of that name.
QString ContactsTable(const char *ending, const char *extraColumn = "")
{
    return QStringLiteral("drop table contacts; create table contacts (pkcontact TEXT primary key, contactname TEXT "
                          "collate nocase, address TEXT, home1 TEXT, home2 TEXT, fax1 TEXT, biz1 TEXT, biz2 TEXT, fax2 TEXT, "
                          "website TEXT, email1 TEXT, email2 TEXT, notes TEXT%1)%2")
        .arg(QLatin1String(extraColumn), QLatin1String(ending));
}

// Both of the list's orders, in files with and without the index of names and with tables
// of other shapes, across many pieces: every row once, in the order the engine's own
// statement gives.
TEST(ContactRows, GivesEveryRowInTheListsOrders)
{
    // Another program may store rows under ids of 0 and below.
    const QString idsBelowOne = QStringLiteral("update contacts set rowid=-rowid where rowid%3=0; "
                                               "update contacts set rowid=0 where rowid=1");
    const struct {
        const char *what;
        QString before; // run before the rows are stored
        QString after;
    } files[] = {
        {"the program's own", {}, idsBelowOne},
        {"without the index of names", QStringLiteral("drop index contacts_by_name"), idsBelowOne},
        {"a table without rowids", ContactsTable(" without rowid"), {}},
        {"a column named rowid", ContactsTable("", ", rowid TEXT"), {}},
    };
    for (const auto &file : files) {
        const ContactsFolder folder;
        if (!file.before.isEmpty())
            folder.Exec(file.before);
        InsertRows(folder, 700);
        if (!file.after.isEmpty())
            folder.Exec(file.after);
        const auto module = OpenDataModule(folder);
        ContactRows byName(DM_Main->connectionName(), ContactRows::ByName);
        EXPECT_EQ(ReadKeys(byName), EngineKeys(folder, "select pkcontact from contacts order by contactname")) << file.what;
        EXPECT_EQ(byName.Count(), 700) << file.what;
        EXPECT_FALSE(byName.Next()) << "the end stays the end";
        ContactRows tableOrder(DM_Main->connectionName(), ContactRows::TableOrder);
        EXPECT_EQ(ReadKeys(tableOrder), EngineKeys(folder, "select pkcontact from contacts not indexed")) << file.what;
        EXPECT_FALSE(tableOrder.Next());
    }
}

// However long the reader takes over its rows, another program waiting to write gets in
// between two pieces; a row it deletes before the reader comes to it is passed over.
TEST(ContactRows, LeavesTheFileFreeBetweenPiecesAndPassesOverWhatWasDeleted)
{
    for (const ContactRows::Order order : {ContactRows::ByName, ContactRows::TableOrder}) {
        const ContactsFolder folder;
        InsertRows(folder, 700);
        const QStringList all = EngineKeys(folder, order == ContactRows::ByName
                                                       ? "select pkcontact from contacts order by contactname"
                                                       : "select pkcontact from contacts not indexed");
        ASSERT_EQ(all.size(), 700) << order;
        const QString deleted = all.at(650);
        const auto module = OpenDataModule(folder);
        ContactRows rows(DM_Main->connectionName(), order);
        std::thread other;
        int result = -1;
        const QStringList keys = ReadKeys(rows, [&](qint64 read) {
            if (read != 10)
                return;
            // Started while a piece is being read: it waits for the piece's end.
            other = std::thread([&] {
                sqlite3 *db = nullptr;
                sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_busy_timeout(db, 5000);
                const QByteArray sql = "delete from contacts where pkcontact='" + deleted.toUtf8() + "'";
                result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
                sqlite3_close(db);
            });
            WaitForAWriterAtItsCommit(folder);
        });
        other.join();
        EXPECT_EQ(result, SQLITE_OK) << order;
        QStringList expected = all;
        expected.removeOne(deleted);
        EXPECT_EQ(keys, expected) << order;
    }
}
