// Merged duplicates synced with a real Radicale: the kept card changed, carrying what the
// others' cards held without a field, the others deleted, and a second device sees one card.
#include "store/NotDuplicates.h"
#include "sync/ContactMerge.h"
#include "sync/DuplicateGroups.h"
#include "tests/sync/SyncFixture.h"

namespace {

// One folded-free line of a base64 JPEG photo, ending in CR LF, which is spliced into the phone's
// card below.
const QByteArray Photo = "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoM\r\n";

class MergeRadicaleTest : public SyncFixture {
protected:
    // Returns the key of the stored row with this contact name.
    QString KeyNamed(const QString &name) const { return RowNamed(name).value(QStringLiteral("pkcontact")); }
};

TEST_F(MergeRadicaleTest, TheKeptCardCarriesTheOthersPropertiesAndTheirCardsGo)
{
    // The two cards are meant to match by name: "Smith\, John" holds an escaped comma. They also
    // differ in category, organisation, ringtone, photo and note, which the merge must carry
    // across.
    PutElsewhere(QStringLiteral("web.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:web\r\nFN:John Smith\r\nN:Smith;John;;;\r\n"
                                            "EMAIL:js@example.org\r\nCATEGORIES:Friends\r\nORG:Acme Ltd\r\nEND:VCARD\r\n");
    PutElsewhere(QStringLiteral("phone.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone\r\nFN:Smith\\, John\r\nN:Smith;John;;;\r\n"
                                              "TEL;TYPE=CELL:+49 170 1\r\nCATEGORIES:Work,friends\r\nORG:Other Inc\r\n"
                                              "X-PHONE-RINGTONE:bells\r\n" + Photo + "NOTE:met at the fair\r\nEND:VCARD\r\n");
    Sync();
    const std::vector<DuplicateGroup> groups = FindDuplicateGroups(module->connectionName());
    ASSERT_EQ(groups.size(), 1u);
    const QString kept = KeyNamed(QStringLiteral("John Smith"));
    const MergeOutcome outcome =
        MergeContacts(module->connectionName(), {kept, KeyNamed(QStringLiteral("Smith, John"))}, FirstValues());
    ASSERT_TRUE(outcome.merged);
    EXPECT_TRUE(outcome.leftOut.isEmpty());

    // One card is sent, the kept card now changed, and one is deleted, the phone's card. The
    // server then holds only web.vcf.
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 0, deleted 1."));
    EXPECT_EQ(ServerHrefs(), QStringList{CardAt(QStringLiteral("web.vcf")).path()});
    const QByteArray card = GetElsewhere(CardAt(QStringLiteral("web.vcf")));
    // The categories are joined, Acme Ltd stays the card's organisation, and the ringtone, photo
    // and number move from the phone's card.
    for (const char *carried : {"CATEGORIES:Friends,Work", "ORG:Acme Ltd", "X-PHONE-RINGTONE:bells",
                                "/9j/4AAQSkZJRgABAQEASABIAAD", "+49 170 1", "js@example.org"})
        EXPECT_TRUE(card.contains(carried)) << carried << "\n" << card.toStdString();
    // The organisation that clashed stays in the notes, and each line is there once.
    const QString notes = RowNamed(QStringLiteral("John Smith")).value(QStringLiteral("notes"));
    // Sorting the lines makes the check ignore their order while still catching any line that
    // appears twice.
    QStringList lines = notes.split(QStringLiteral("\r\n"));
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Categories: Friends,Work"), QStringLiteral("Name on the merged contact: Smith, John"),
                                  QStringLiteral("Organisation: Acme Ltd"), QStringLiteral("Organisation: Other Inc"),
                                  QStringLiteral("X-PHONE-RINGTONE: bells"), QStringLiteral("met at the fair")}))
        << notes.toStdString();
    EXPECT_EQ(folder.Rows().size(), 1);
    // Round trips change nothing more.
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

TEST_F(MergeRadicaleTest, AMergeUndoneAfterItsSyncComesBackOnTheServerAsALocalChange)
{
    PutElsewhere(QStringLiteral("a.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Ann Lee\r\nEMAIL:ann@a.org\r\nEND:VCARD\r\n");
    PutElsewhere(QStringLiteral("b.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nFN:Lee Ann\r\nEMAIL:ann@b.org\r\nEND:VCARD\r\n");
    Sync();
    const QList<Row> before = folder.Rows();
    const MergeOutcome outcome = MergeContacts(
        module->connectionName(), {KeyNamed(QStringLiteral("Ann Lee")), KeyNamed(QStringLiteral("Lee Ann"))}, FirstValues());
    Sync();
    UndoMerge(module->connectionName(), outcome.record);
    EXPECT_EQ(folder.Rows(), before);
    // Both cards go up again: a.vcf returns to its old content and b.vcf is created anew.
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 2, received 0, deleted 0."));
    EXPECT_EQ(ServerHrefs().size(), 2);
    // The kept card no longer carries the other contact's address after the undo.
    EXPECT_FALSE(GetElsewhere(CardAt(QStringLiteral("a.vcf"))).contains("ann@b.org"));
    EXPECT_EQ(folder.Rows(), before);
}

TEST_F(MergeRadicaleTest, NotDuplicatesHoldAcrossSyncsBothWays)
{
    PutElsewhere(QStringLiteral("a.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
    PutElsewhere(QStringLiteral("b.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nFN:Lee\\, Ann\r\nEND:VCARD\r\n");
    Sync();
    const std::vector<DuplicateGroup> groups = FindDuplicateGroups(module->connectionName());
    ASSERT_EQ(groups.size(), 1u);
    NotDuplicates(module->connectionName()).Remember(groups.front().keys);
    // The phone changes one of them; the change comes here, to the same contact.
    PutElsewhere(QStringLiteral("b.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nFN:Lee\\, Ann\r\nTEL:555 0100\r\nEND:VCARD\r\n");
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    // The remembered pair stays set aside after the received change, because that change updated
    // the existing contact rather than adding a new one.
    EXPECT_TRUE(FindDuplicateGroups(module->connectionName()).empty());
}

} // namespace
