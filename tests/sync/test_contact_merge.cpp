// Merging duplicates in a real contacts.dat: one transaction, undone to the byte, and the
// groups set aside as not duplicates.
#include "store/NotDuplicates.h"
#include "store/PreparedStatement.h"
#include "store/Uni_DM.h"
#include "sync/ContactMerge.h"
#include "sync/DuplicateGroups.h"
#include "sync/SyncState.h"
#include "tests/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

namespace {

// KeyA, KeyB and KeyC are made to look like one person: the test below expects FindDuplicateGroups
// to put exactly these three in one group for "same e-mail address, same name". KeyOther shares
// nothing with them and must stay out of every merge and group.
const QString KeyA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString KeyB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");
const QString KeyC = QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003");
const QString KeyOther = QStringLiteral("DDDDDDDD-0000-0000-0000-000000000004");

class ContactMergeTest : public ::testing::Test {
protected:
    // Each test starts from these four rows in a fresh ContactsFolder, written before
    // OpenDataModule opens it. The NULL home1, the CR LF in A's notes and the blob in B's fax1 are
    // the cells an undo must restore exactly.
    void SetUp() override
    {
        // Cells as other programs may leave them: NULL, a blob, odd bytes, a text with CR LF.
        folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname,email1,home1,notes) values "
                                   "('%1','John Smith','js@example.org',NULL,'met 2019'||char(13,10)||'at work')")
                        .arg(KeyA));
        folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname) values ('%1','Somebody Else')").arg(KeyOther));
        // B's e-mail differs from A's only in the domain's case, so the merge treats it as A's
        // address and it never reaches the notes. Its fax1 is a blob of three bytes, not text.
        folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname,email1,biz1,fax1) values "
                                   "('%1','Smith, John','js@EXAMPLE.org','030 1234567',X'00FF41')")
                        .arg(KeyB));
        // C brings two e-mail addresses. Because A already holds email1, C's first goes into
        // email2 and its second finds no free field, so it lands in the notes.
        folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname,email1,email2,website) values "
                                   "('%1','jöhn smith','john@home.example','j@x.example','http://js.example')")
                        .arg(KeyC));
        module = OpenDataModule(folder);
    }

    QString connection() const { return module->connectionName(); }

    // Every row of a table, every cell as SQLite quotes it (kind and bytes), by rowid.
    QStringList Dump(const QString &table) const
    {
        // The query reads the table's column names and builds "select rowid,quote(a),quote(b),...
        // from table order by rowid". A NULL, a blob and a text then dump differently even when
        // their bytes match, and a row put back under another rowid also shows as a difference.
        PreparedStatement columns(connection(), QStringLiteral("select name from pragma_table_info(?)"));
        columns.BindTexts({table});
        QStringList quoted{QStringLiteral("rowid")};
        while (columns.Next())
            quoted << QStringLiteral("quote(%1)").arg(columns.Value(0));
        PreparedStatement rows(connection(), QStringLiteral("select %1 from %2 order by rowid").arg(quoted.join(u','), table));
        // The select has no placeholders, so it is run with an empty list of values.
        rows.Bind({});
        QStringList dump;
        while (rows.Next()) {
            QStringList cells;
            for (int i = 0; i < rows.ColumnCount(); ++i)
                cells << rows.Value(i);
            // Each row becomes one string of its cells joined by '|', so two dumps compare row by
            // row in rowid order.
            dump << cells.join(u'|');
        }
        return dump;
    }
    QStringList DumpAll() const
    {
        // Both sync tables are dumped next to the contacts, so an undo is checked for the cards'
        // sync records as well as for the rows.
        return Dump(QStringLiteral("contacts")) + Dump(QStringLiteral("sync_cards")) + Dump(QStringLiteral("card_uids"));
    }
    void Synced(const QString &key, const QString &etag)
    {
        // Leaves the same sync record a finished sync would: a URL under the local book, the given
        // etag, the UID "uid-" plus the key, and a fixed card text.
        SyncState(connection()).StoreCard({key, QUrl(QStringLiteral("http://127.0.0.1/book/%1.vcf").arg(key)), etag,
                                           QStringLiteral("uid-") + key, QByteArray("print")},
                                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nEND:VCARD\r\n");
    }
    QString Value(const QString &key, const char *column) const
    {
        PreparedStatement row(connection(), QStringLiteral("select %1 from contacts where pkcontact=?").arg(QLatin1String(column)));
        row.BindTexts({key});
        // "(gone)" stands for a row that no longer exists, so a deleted contact can be asserted
        // like any other value.
        return row.Next() ? row.Value(0) : QStringLiteral("(gone)");
    }

    ContactsFolder folder;
    std::unique_ptr<TDM_Main> module;
};

TEST_F(ContactMergeTest, MergeKeepsEveryValueAndUndoPutsBackEveryByteKeyPlaceAndCard)
{
    // Only A and B get cards. C has never been synced, so undo must leave C without a sync record.
    Synced(KeyA, QStringLiteral("\"a1\""));
    Synced(KeyB, QStringLiteral("\"b1\""));
    const QStringList before = DumpAll();

    // The first key listed is the contact that stays. FirstValues() keeps the first non-empty
    // value of each field, and every other value moves to a free field or into the notes.
    const MergeOutcome outcome = MergeContacts(connection(), {KeyA, KeyB, KeyC}, FirstValues());
    ASSERT_TRUE(outcome.merged);
    EXPECT_EQ(Value(KeyA, "email2"), QStringLiteral("john@home.example"));
    EXPECT_EQ(Value(KeyA, "biz1"), QStringLiteral("030 1234567"));
    EXPECT_EQ(Value(KeyA, "website"), QStringLiteral("http://js.example"));
    EXPECT_EQ(Value(KeyA, "notes"), QStringLiteral("met 2019\r\nat work\r\nName on the merged contact: Smith, John\r\n"
                                                   "Name on the merged contact: jöhn smith\r\nEMail on the merged contact: j@x.example"));
    EXPECT_EQ(Value(KeyB, "contactname"), QStringLiteral("(gone)"));
    EXPECT_EQ(Value(KeyC, "contactname"), QStringLiteral("(gone)"));
    // B's card stays known, so that the next sync deletes it on the server.
    EXPECT_FALSE(SyncState(connection()).CardCopy(KeyB).isEmpty());

    UndoMerge(connection(), outcome.record);
    // Comparing the whole dump proves that every row, rowid, cell kind and sync record is back.
    EXPECT_EQ(DumpAll(), before);
}

TEST_F(ContactMergeTest, AMergeSyncedMeanwhileComesBackAsALocalChange)
{
    Synced(KeyA, QStringLiteral("\"a1\""));
    Synced(KeyB, QStringLiteral("\"b1\""));
    const QStringList contactsBefore = Dump(QStringLiteral("contacts"));
    // After this merge the test plays the part of a sync: A's card gets a new etag and B's card is
    // forgotten.
    const MergeOutcome outcome = MergeContacts(connection(), {KeyA, KeyB}, FirstValues());
    // What a sync leaves: A's card changed, B's card deleted and forgotten.
    Synced(KeyA, QStringLiteral("\"a2\""));
    SyncState(connection()).ForgetCard(KeyB);
    const QStringList cardsSynced = Dump(QStringLiteral("sync_cards"));

    // Undo restores the contacts but leaves sync_cards as the sync left it. A's row then no longer
    // matches its card, and B has no card at all.
    UndoMerge(connection(), outcome.record);
    EXPECT_EQ(Dump(QStringLiteral("contacts")), contactsBefore);
    // A differs from its synced state and B has none: the next sync sends both.
    EXPECT_EQ(Dump(QStringLiteral("sync_cards")), cardsSynced);
}

TEST_F(ContactMergeTest, AKeptContactWithoutACardTakesOverTheOthersCard)
{
    Synced(KeyB, QStringLiteral("\"b1\""));
    // A has no card and B does. After the merge the single remaining card belongs to A and keeps
    // B's etag, so the next sync updates B's card on the server under A.
    MergeContacts(connection(), {KeyA, KeyB}, FirstValues());
    const QList<SyncedCard> cards = SyncState(connection()).Cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().key, KeyA);
    EXPECT_EQ(cards.first().etag, QStringLiteral("\"b1\""));
}

TEST_F(ContactMergeTest, AContactGoneMeanwhileIsLeftOutAndOneLeftAloneIsNotMerged)
{
    // B is deleted behind the merge's back. The merge still joins A and C and reports B in
    // vanished rather than failing.
    folder.Exec(QStringLiteral("delete from contacts where pkcontact='%1'").arg(KeyB));
    const MergeOutcome outcome = MergeContacts(connection(), {KeyA, KeyB, KeyC}, FirstValues());
    EXPECT_TRUE(outcome.merged);
    EXPECT_EQ(outcome.vanished, QStringList{KeyB});
    EXPECT_EQ(Value(KeyC, "contactname"), QStringLiteral("(gone)"));

    const QStringList before = Dump(QStringLiteral("contacts"));
    // With C already merged away, only A is left alive, so nothing is merged and the table stays
    // byte for byte the same.
    const MergeOutcome alone = MergeContacts(connection(), {KeyA, KeyC}, FirstValues());
    EXPECT_FALSE(alone.merged);
    EXPECT_EQ(Dump(QStringLiteral("contacts")), before);
}

TEST_F(ContactMergeTest, NotDuplicatesAreNeverOfferedAgainUntilAnotherContactJoinsThem)
{
    const std::vector<DuplicateGroup> groups = FindDuplicateGroups(connection());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().keys, (QStringList{KeyA, KeyB, KeyC}));
    EXPECT_EQ(groups.front().Why(), QStringLiteral("same e-mail address, same name"));
    // Remember stores these keys as not duplicates. After the restart below, no group is offered,
    // which shows the choice is kept in the file.
    NotDuplicates(connection()).Remember(groups.front().keys);

    module.reset(); // a restart
    module = OpenDataModule(folder);
    EXPECT_TRUE(FindDuplicateGroups(connection()).empty());

    // The new contact matches the others by name. The group now has four keys and is offered
    // again, because the remembered set no longer covers it.
    folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname) values ('NEW','Smith John')"));
    const std::vector<DuplicateGroup> again = FindDuplicateGroups(connection());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front().keys.size(), 4);
}

TEST_F(ContactMergeTest, CancelledSearchGivesNoGroups)
{
    // The callback receives two counts and returns false, which stops the search; a stopped search
    // yields no groups at all.
    EXPECT_TRUE(FindDuplicateGroups(connection(), [](qint64, qint64) { return false; }).empty());
}

// A child merges pair after pair until it is killed: every pair is then as it was or
// merged whole, and the file is sound.
TEST(ContactMergeKill, KillNineLeavesEachMergeWholeOrUndone)
{
    ContactsFolder folder;
    // Pair i is K and L. They share an e-mail address that differs only in the domain's case, and
    // a name that differs in case and spacing. Only L has a biz1 number, so K holding "040 ..." in
    // biz1 marks the pair as merged.
    constexpr int Pairs = 3000;
    QString values;
    for (int i = 0; i < Pairs; ++i)
        values += QStringLiteral("%1('K%2','Person %2','p%2@x.org','030 %3',''),('L%2','person  %2','p%2@X.ORG','','040 %3')")
                      .arg(i ? QStringLiteral(",") : QString())
                      .arg(i)
                      .arg(1000000 + i);
    folder.Exec(QStringLiteral("insert into contacts (pkcontact,contactname,email1,home1,biz1) values ") + values);
    // The child opens its own module on the same file and merges pair after pair. After 300 ms the
    // parent kills it with SIGKILL, so some merge is cut off partway.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TDM_Main childModule;
        OpenDatabase(folder.DatabasePath());
        for (int i = 0; i < Pairs; ++i)
            MergeContacts(childModule.connectionName(), {QStringLiteral("K%1").arg(i), QStringLiteral("L%1").arg(i)},
                          FirstValues());
        _exit(0);
    }
    usleep(300 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // If the child exits on its own, no merge was interrupted and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child merged every pair before it was killed";

    QHash<QString, Row> rows;
    for (const Row &row : folder.Rows())
        rows.insert(row.value(QStringLiteral("pkcontact")), row);
    int merged = 0;
    for (int i = 0; i < Pairs; ++i) {
        const Row kept = rows.value(QStringLiteral("K%1").arg(i));
        const bool otherThere = rows.contains(QStringLiteral("L%1").arg(i));
        const bool isMerged = kept.value(QStringLiteral("biz1")) == QStringLiteral("040 %1").arg(1000000 + i);
        // For each pair exactly one of two things must hold: L is still there, or K has L's
        // number. A half-done merge would give both or neither.
        EXPECT_NE(otherThere, isMerged) << i;
        merged += isMerged ? 1 : 0;
    }
    // At least one pair merged and at least one did not, so the kill did land in the middle of the
    // run.
    EXPECT_GT(merged, 0);
    EXPECT_LT(merged, Pairs);
}

} // namespace
