// Whole syncs against a real Radicale, a second device editing the server with curl.
#include "tests/sync/SyncFixture.h"

#include "store/ContactImport.h"

#include <QUuid>

namespace {

const QString AnnaKey = QStringLiteral("0F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");

// A phone's card: a photo, an organisation, groups and a property of its own.
QByteArray PhoneCard(const char *uid, const char *name, const char *mobile, const char *extra = "")
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:") + uid + "\r\nFN:" + name + "\r\nN:" + name
        + ";;;;\r\nORG:Acme Ltd\r\nCATEGORIES:Friends\r\nTEL;TYPE=CELL:" + mobile + "\r\n" + extra
        + "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoM\r\n"
          " DAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQU\r\n"
          "X-PHONE-RINGTONE:bells\r\nEND:VCARD\r\n";
}

class SyncRadicaleTest : public SyncFixture {
protected:
    // The lines of a contact's notes, sorted: Radicale orders a card's properties its own way.
    QStringList NotesLines(const QString &name) const
    {
        QStringList lines = RowNamed(name).value(QStringLiteral("notes")).split(QStringLiteral("\r\n"));
        lines.sort();
        return lines;
    }
};

TEST_F(SyncRadicaleTest, AFirstSyncSendsTheContactsHereAndReceivesTheServersEachOnce)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg")), Contact(QStringLiteral("old-key-2"), QStringLiteral("Carl Dahl"))});
    ASSERT_EQ(PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1")).status, 201);

    const SyncSummary first = Sync();
    EXPECT_EQ(first.Text(), QStringLiteral("Sent 2, received 1, deleted 0."));
    EXPECT_EQ(folder.Rows().size(), 3);
    EXPECT_EQ(ServerHrefs().size(), 3);
    EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("home2")), QStringLiteral("+49 170 1"));
    EXPECT_EQ(NotesLines(QStringLiteral("Bert Lind")),
              QStringList({QStringLiteral("Categories: Friends"), QStringLiteral("Organisation: Acme Ltd"),
                           QStringLiteral("X-PHONE-RINGTONE: bells")}));
    // Pelmora's own card carries the contact's key as its UID.
    EXPECT_TRUE(GetElsewhere(PelmoraCard(AnnaKey)).contains("FN:Anna Berg"));

    const SyncSummary second = Sync();
    EXPECT_EQ(second.Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(folder.Rows().size(), 3);
    EXPECT_EQ(ServerHrefs().size(), 3);
}

TEST_F(SyncRadicaleTest, AnEditHereGoesBackIntoThePhonesCardWithEverythingElseUntouched)
{
    const QByteArray card = PhoneCard("phone-1", "Bert Lind", "+49 170 1");
    PutElsewhere(QStringLiteral("phone-1.vcf"), card);
    Sync();
    folder.Exec(QStringLiteral("update contacts set home2='+49 170 2', notes=notes || char(13,10) || 'Call on Monday'"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 0, deleted 0."));

    const QByteArray stored = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    for (const char *kept : {"ORG:Acme Ltd", "CATEGORIES:Friends", "X-PHONE-RINGTONE:bells", "/9j/4AAQSkZJRgABAQEASABIAAD"})
        EXPECT_TRUE(stored.contains(kept)) << kept << "\n" << stored.toStdString();
    EXPECT_TRUE(stored.contains("TEL;TYPE=CELL:+49 170 2"));
    // Only the note typed here went to NOTE, not the lines that show the card's own properties.
    EXPECT_TRUE(stored.contains("NOTE:Call on Monday\r\n") || stored.contains("NOTE:Call on Monday\n")) << stored.toStdString();
    EXPECT_TRUE(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("notes")).startsWith(QStringLiteral("Call on Monday\r\n")));
    EXPECT_EQ(NotesLines(QStringLiteral("Bert Lind")),
              QStringList({QStringLiteral("Call on Monday"), QStringLiteral("Categories: Friends"),
                           QStringLiteral("Organisation: Acme Ltd"), QStringLiteral("X-PHONE-RINGTONE: bells")}));

    // Round trips change nothing more: the card and its note do not grow.
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(GetElsewhere(CardAt(QStringLiteral("phone-1.vcf"))), stored);
}

TEST_F(SyncRadicaleTest, AChangeOnThePhoneIsReceivedAndOnBothSidesBothVersionsAreKept)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1", "EMAIL:bert@example.org\r\n"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("email1")), QStringLiteral("bert@example.org"));

    folder.Exec(QStringLiteral("update contacts set home2='+49 170 here'"));
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 phone", "EMAIL:bert@example.org\r\n"));
    const SyncSummary summary = Sync();
    EXPECT_EQ(summary.Text(), QStringLiteral("Sent 1, received 1, deleted 0.\n"
                                             "1 contact was changed on both sides; both versions are kept (see their notes)."));
    const Row row = RowNamed(QStringLiteral("Bert Lind"));
    EXPECT_EQ(row.value(QStringLiteral("home2")), QStringLiteral("+49 170 here"));
    EXPECT_TRUE(row.value(QStringLiteral("notes")).startsWith(QStringLiteral("Home 2 on the server: +49 170 phone\r\n")));
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("phone-1.vcf"))).contains("NOTE:Home 2 on the server: +49 170 phone"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

TEST_F(SyncRadicaleTest, DeletionsGoBothWaysAndAChangeOnTheOtherSideWins)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg")), Contact(QStringLiteral("key-carl"), QStringLiteral("Carl Dahl"))});
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    PutElsewhere(QStringLiteral("phone-2.vcf"), PhoneCard("phone-2", "Dora Eck", "+49 170 2"));
    Sync();
    const QUrl anna = PelmoraCard(AnnaKey);

    folder.Exec(QStringLiteral("delete from contacts where contactname in ('Anna Berg', 'Bert Lind')"));
    Curl("DELETE", CardAt(QStringLiteral("key-carl.vcf")), Login());
    // Deleted on the phone, changed here: the change wins.
    Curl("DELETE", CardAt(QStringLiteral("phone-2.vcf")), Login());
    folder.Exec(QStringLiteral("update contacts set home1='030 5' where contactname='Dora Eck'"));
    // Deleted here, changed on the phone: the change wins.
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 9"));

    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 1, deleted 2."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Bert Lind"), QStringLiteral("Dora Eck")}));
    EXPECT_EQ(Curl("GET", anna, Login()).status, 404);
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("phone-2.vcf"))).contains("030 5"));
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("phone-2.vcf"))).contains("X-PHONE-RINGTONE:bells"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

TEST_F(SyncRadicaleTest, AForgottenTokenListsInFullAndMatchesEveryCardWithoutDoubling)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg"))});
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    folder.Exec(QStringLiteral("update sync_account set token='http://radicale.org/ns/sync/forgotten'"));
    PutElsewhere(QStringLiteral("phone-2.vcf"), PhoneCard("phone-2", "Dora Eck", "+49 170 2"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(folder.Rows().size(), 3);
    EXPECT_EQ(ServerHrefs().size(), 3);
}

TEST_F(SyncRadicaleTest, ACardWhoseUidNamesAContactHereBecomesThatContact)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg"))});
    // The phone imported Pelmora's export and stored it under a name of its own, with a number.
    PutElsewhere(QStringLiteral("0001.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:0f8a6c1e-2b3d-4e5f-8a9b-0c1d2e3f4a5b\r\n"
                                             "FN:Anna Berg\r\nN:Berg;Anna;;;\r\nTEL;TYPE=CELL:+49 170 3\r\nEND:VCARD\r\n");
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    ASSERT_EQ(folder.Rows().size(), 1);
    EXPECT_EQ(folder.Rows().first().value(QStringLiteral("pkcontact")), AnnaKey);
    EXPECT_EQ(folder.Rows().first().value(QStringLiteral("home2")), QStringLiteral("+49 170 3"));
    EXPECT_EQ(ServerHrefs().size(), 1);
}

// The phone's cards carried over in a file before the first sync: each contact the file
// brought meets its card by the UID, and the lines its notes show for the card's other
// properties are not a note of the person's, nor a conflict.
TEST_F(SyncRadicaleTest, AContactImportedFromThePhonesFileMeetsItsCardUnchangedOnBothSides)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1", "NOTE:Met in Lund\r\n"));
    const QByteArray onServer = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    const CardView card = ViewCard(onServer);
    QStringList fields;
    for (const ContactField &field : ContactFields)
        fields << card.row.value(QLatin1String(field.column));
    ContactImport(module->connectionName()).Store(card.uid, ContactKeysOfUid(card.uid), fields);
    const Row imported = RowNamed(QStringLiteral("Bert Lind"));

    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(folder.Rows(), QList<Row>{imported});
    EXPECT_EQ(GetElsewhere(CardAt(QStringLiteral("phone-1.vcf"))), onServer);
    EXPECT_EQ(ServerHrefs().size(), 1);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

TEST_F(SyncRadicaleTest, AServerThatSuddenlyListsNothingDeletesNothingHereUntilThePersonSaysSo)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    PutElsewhere(QStringLiteral("phone-2.vcf"), PhoneCard("phone-2", "Dora Eck", "+49 170 2"));
    Sync();
    Curl("DELETE", CardAt(QStringLiteral("phone-1.vcf")), Login());
    Curl("DELETE", CardAt(QStringLiteral("phone-2.vcf")), Login());

    int asked = 0;
    const SyncSummary kept = Sync({{}, [&](int synced) { asked = synced; return false; }, {}});
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(kept.declined);
    EXPECT_EQ(folder.Rows().size(), 2);
    EXPECT_EQ(Sync().Text(), kept.Text()); // without an answer nothing is deleted either

    EXPECT_EQ(Sync({{}, [](int) { return true; }, {}}).Text(), QStringLiteral("Sent 0, received 0, deleted 2."));
    EXPECT_TRUE(folder.Rows().isEmpty());
}

TEST_F(SyncRadicaleTest, ACardChangedBetweenListingAndSendingIsFetchedAndMergedNotOverwritten)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    folder.Exec(QStringLiteral("update contacts set website='https://bert.example.org'"));
    // The phone changes the card while Pelmora is already sending: the first write gets 412.
    bool changed = false;
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (!changed && text.startsWith(QLatin1String("Sending"))) {
            changed = true;
            PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1", "EMAIL:bert@example.org\r\n"));
        }
    };
    EXPECT_EQ(Sync(hooks).Text(), QStringLiteral("Sent 1, received 1, deleted 0."));
    const QByteArray stored = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    EXPECT_TRUE(stored.contains("EMAIL:bert@example.org")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("URL:https://bert.example.org")) << stored.toStdString();
    EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("email1")), QStringLiteral("bert@example.org"));
}

TEST_F(SyncRadicaleTest, ACardMovedToAnotherNameStaysTheSameContactAndTakesTheEditsMadeHere)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    const QString key = RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("pkcontact"));
    // Another client rewrites the book: the same card under a name of its own.
    const QByteArray card = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    Curl("DELETE", CardAt(QStringLiteral("phone-1.vcf")), Login());
    PutElsewhere(QStringLiteral("moved.vcf"), card);
    folder.Exec(QStringLiteral("update contacts set biz1='030 77'"));

    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 0, deleted 0."));
    ASSERT_EQ(folder.Rows().size(), 1);
    EXPECT_EQ(folder.Rows().first().value(QStringLiteral("pkcontact")), key);
    EXPECT_EQ(ServerHrefs(), QStringList{book.path() + QStringLiteral("moved.vcf")});
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("moved.vcf"))).contains("030 77"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// Another program may store a row under an id of 0 or below, or move one there: such a row is
// synced as any other, and a synced one moved there is no deletion.
TEST_F(SyncRadicaleTest, RowsUnderIdsOfZeroAndBelowAreSyncedAndNotTakenAsDeleted)
{
    // The contacts' keys: Anna's with the rowid at its end.
    const auto key = [](const char *rowid) { return AnnaKey.left(24) + QString::fromLatin1(rowid).right(12).rightJustified(12, u'0'); };
    QStringList rows;
    for (const char *rowid : {"0", "3", "9223372036854775808", "7"})
        rows << QStringLiteral("(%1%2,'%3','Row %2')").arg(QLatin1String(*rowid == '7' ? "" : "-"), QLatin1String(rowid), key(rowid));
    folder.Exec(QStringLiteral("insert into contacts (rowid,pkcontact,contactname) values ") + rows.join(u','));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 4, received 0, deleted 0."));
    EXPECT_EQ(ServerHrefs().size(), 4);
    for (const char *rowid : {"0", "3", "9223372036854775808", "7"})
        EXPECT_TRUE(GetElsewhere(PelmoraCard(key(rowid))).contains("FN:Row")) << rowid;

    folder.Exec(QStringLiteral("update contacts set rowid=-20 where rowid=7"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(ServerHrefs().size(), 4);
    EXPECT_EQ(folder.Rows().size(), 4);
}

} // namespace

namespace {

// An address emptied here on a card with a second address, which would move into the field:
// the card is not sent with less, the contact is left for a later sync and the person told.
TEST_F(SyncRadicaleTest, AnEditThatTheCardCannotTakeWholeIsNotSentAndIsTold)
{
    const QByteArray card = PhoneCard("phone-1", "Bert Lind", "+49 170 1",
                                      "ADR;TYPE=HOME:;;Main Street 1;Berlin;;10115;\r\nADR;TYPE=WORK:;;Harbour 2;Hamburg;;20457;\r\n");
    PutElsewhere(QStringLiteral("phone-1.vcf"), card);
    Sync();
    const QByteArray before = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    folder.Exec(QStringLiteral("update contacts set address=''"));
    for (int sync = 0; sync < 2; ++sync) {
        const SyncSummary summary = Sync();
        EXPECT_TRUE(summary.Text().startsWith(QStringLiteral("Sent 0, received 0, deleted 0."))) << summary.Text().toStdString();
        EXPECT_TRUE(summary.problems.join(u'\n').contains(QStringLiteral("Bert Lind was not synchronized")))
            << summary.problems.join(u'\n').toStdString();
        EXPECT_EQ(GetElsewhere(CardAt(QStringLiteral("phone-1.vcf"))), before);
        EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("address")), QString());
    }
}

// Other programs write line breaks as they please (bare LF, lone CR): a value is the same
// whatever the convention, so a row nobody changed is never written back, and a sync that
// stopped before it stored what it sent (killed, or the file copied to a second computer
// before its first sync) finds the cards it sent equal to the contacts, not in conflict.
TEST_F(SyncRadicaleTest, LineBreaksOfAnyConventionAreOneLineBreakAndAreNeverRewritten)
{
    Row anna = Contact(AnnaKey, QStringLiteral("Anna Berg"));
    anna.insert(QStringLiteral("notes"), QStringLiteral("Met in May\nCall on Monday"));
    anna.insert(QStringLiteral("address"), QStringLiteral("Ringstr. 1\r12345 Lund"));
    Row carl = Contact(QStringLiteral("key-carl"), QStringLiteral("Carl Dahl"));
    carl.insert(QStringLiteral("notes"), QStringLiteral("One\nTwo"));
    folder.Insert({anna, carl});
    const QList<Row> written = folder.Rows();

    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 2, received 0, deleted 0."));
    EXPECT_EQ(folder.Rows(), written);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));

    // The first sync's own storing never happened: the cards are on the server, the file
    // knows nothing of them.
    const QByteArray sent = GetElsewhere(PelmoraCard(AnnaKey));
    for (const char *table : {"sync_cards", "card_uids"})
        folder.Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    folder.Exec(QStringLiteral("update sync_account set token=''"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(folder.Rows(), written);
    EXPECT_EQ(GetElsewhere(PelmoraCard(AnnaKey)), sent) << sent.toStdString();

    // A change on the server to another field is taken; the notes keep their own breaks.
    PutElsewhere(QStringLiteral("key-carl.vcf"), GetElsewhere(CardAt(QStringLiteral("key-carl.vcf")))
                                                     .replace("END:VCARD", "EMAIL:carl@example.org\r\nEND:VCARD"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(RowNamed(QStringLiteral("Carl Dahl")).value(QStringLiteral("email1")), QStringLiteral("carl@example.org"));
    EXPECT_EQ(RowNamed(QStringLiteral("Carl Dahl")).value(QStringLiteral("notes")), QStringLiteral("One\nTwo"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// A contacts table emptied by another program (or a restored empty file) looks like a person
// who deleted every contact: the cards on the server go only when the person says so, as
// for a server that suddenly lists nothing; the same for more than half of them at once.
TEST_F(SyncRadicaleTest, ContactsGoneHereInBulkDeleteNoCardOnTheServerUntilThePersonSaysSo)
{
    const QStringList everyone = {QStringLiteral("Anna Berg"), QStringLiteral("Bert Lind"), QStringLiteral("Carl Dahl")};
    struct Case {
        const char *gone;
        int asked; // the contacts the question counts; 0 when nothing is asked
    };
    for (const Case &c : {Case{"contactname <> ''", 3}, Case{"contactname <> 'Anna Berg'", 2}, Case{"contactname = 'Anna Berg'", 0}}) {
        SCOPED_TRACE(c.gone);
        folder.Exec(QStringLiteral("delete from contacts"));
        for (const QString &href : ServerHrefs())
            Curl("DELETE", radicale.Root().resolved(QUrl(href)), Login());
        folder.Exec(QStringLiteral("delete from sync_cards"));
        folder.Insert({Contact(AnnaKey, everyone[0]), Contact(QStringLiteral("key-bert"), everyone[1]),
                       Contact(QStringLiteral("key-carl"), everyone[2])});
        ASSERT_EQ(Sync().Text(), QStringLiteral("Sent 3, received 0, deleted 0."));
        folder.Exec(QStringLiteral("delete from contacts where %1").arg(QLatin1String(c.gone)));
        const int left = int(folder.Rows().size());

        int asked = 0;
        SyncHooks keep;
        keep.confirmDeletedHere = [&](int gone) { asked = gone; return false; };
        const SyncSummary kept = Sync(keep);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(ServerHrefs().size(), c.asked ? 3 : 2);
        if (!c.asked)
            continue;
        EXPECT_TRUE(kept.declined);
        EXPECT_EQ(kept.Text(), QStringLiteral("Nothing was synchronized: %1 that came from the server %2 no longer here, "
                                              "and their cards on the server were kept.")
                                   .arg(c.asked == 1 ? QStringLiteral("1 contact") : QStringLiteral("%1 contacts").arg(c.asked),
                                        c.asked == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        EXPECT_EQ(Sync().Text(), kept.Text()); // without an answer nothing is deleted either
        EXPECT_EQ(ServerHrefs().size(), 3);

        SyncHooks agree;
        agree.confirmDeletedHere = [](int) { return true; };
        EXPECT_EQ(Sync(agree).Text(), QStringLiteral("Sent 0, received 0, deleted %1.").arg(c.asked));
        EXPECT_EQ(ServerHrefs().size(), left);
    }
}

// Another program changes a contact while the sync is about to store the server's change
// of it: the program's change stays, and the next sync merges both.
TEST_F(SyncRadicaleTest, ARowChangedByAnotherProgramWhileTheSyncSavesIsNotOverwritten)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 2"));
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (text == QLatin1String("Saving the contacts"))
            folder.Exec(QStringLiteral("update contacts set email1='bert@example.org'"));
    };
    Sync(hooks);
    EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("email1")), QStringLiteral("bert@example.org"));

    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 1, deleted 0."));
    const Row row = RowNamed(QStringLiteral("Bert Lind"));
    EXPECT_EQ(row.value(QStringLiteral("email1")), QStringLiteral("bert@example.org"));
    EXPECT_EQ(row.value(QStringLiteral("home2")), QStringLiteral("+49 170 2"));
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("phone-1.vcf"))).contains(":bert@example.org\r\n"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// Another device changes a card while this sync writes its own: the token asked for after
// the writes lies past that change, which the next sync still takes.
TEST_F(SyncRadicaleTest, AChangeOnThePhoneWhileTheSyncWritesIsTakenByTheNextSync)
{
    PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 1"));
    Sync();
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg"))});
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (text.startsWith(QLatin1String("Sending 0 ")))
            PutElsewhere(QStringLiteral("phone-1.vcf"), PhoneCard("phone-1", "Bert Lind", "+49 170 2"));
    };
    EXPECT_EQ(Sync(hooks).Text(), QStringLiteral("Sent 1, received 0, deleted 0."));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(RowNamed(QStringLiteral("Bert Lind")).value(QStringLiteral("home2")), QStringLiteral("+49 170 2"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

} // namespace
