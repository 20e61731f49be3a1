// Whole syncs against a real Xandikos, whose ways differ from Radicale's: HTTP/1.1, no
// logins, 500 for a sync token it forgot, and a second card with a UID it already holds
// taken without a word, so that matching cards to contacts is Pelmora's alone.
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "store/Uni_DM.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"
#include "tests/carddav/DavServers.h"
#include "tests/sync/SyncTesting.h"

#include <gtest/gtest.h>

namespace {

const QString AnnaKey = QStringLiteral("0F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");

class SyncXandikosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xandikos.Started())
            GTEST_SKIP() << xandikos.Failure().toStdString();
        module = OpenDataModule(folder);
        SyncState(module->connectionName())
            .SetAccount({xandikos.Root(), QString(), book, QString(), QStringLiteral("3.0"), true});
    }

    SyncSummary Sync()
    {
        DavSession session({});
        return SyncEngine(module->connectionName(), session).Run();
    }

    XandikosServer xandikos;
    const QUrl book = xandikos.Root().resolved(QUrl(QStringLiteral("/user/contacts/addressbook/")));
    ContactsFolder folder;
    std::unique_ptr<TDM_Main> module;
};

TEST_F(SyncXandikosTest, BothWaysEditsBothWaysAndAForgottenTokenWithoutADoubleOnEitherSide)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg"))});
    const QUrl phoneCard = book.resolved(QUrl(QStringLiteral("phone-1.vcf")));
    const auto putPhoneCard = [&](const char *mobile) {
        return Curl("PUT", phoneCard, QString(),
                    QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:Bert Lind\r\nN:Lind;Bert;;;\r\n"
                               "TEL;TYPE=CELL:") + mobile + "\r\nX-PHONE-RINGTONE:bells\r\nEND:VCARD\r\n",
                    {QStringLiteral("Content-Type: text/vcard")});
    };
    ASSERT_EQ(putPhoneCard("+49 170 1").status, 201);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 1, deleted 0."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Bert Lind")}));

    folder.Exec(QStringLiteral("update contacts set biz1='030 77' where contactname='Bert Lind'"));
    putPhoneCard("+49 170 2");
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 1, deleted 0."));
    const QByteArray merged = Curl("GET", phoneCard, QString()).body;
    for (const char *line : {"TEL;TYPE=WORK,VOICE:030 77", "TEL;TYPE=CELL:+49 170 2", "X-PHONE-RINGTONE:bells"})
        EXPECT_TRUE(merged.contains(line)) << line << "\n" << merged.toStdString();

    // Xandikos answers 500 for a token it no longer knows; the book is listed in full and
    // every card matched by its name or its UID. It took a second card with Anna's UID (the
    // phone imported Pelmora's export): that one is told, not made a second Anna.
    folder.Exec(QStringLiteral("update sync_account set token='0123456789012345678901234567890123456789'"));
    Curl("PUT", book.resolved(QUrl(QStringLiteral("anna-from-the-phone.vcf"))), QString(),
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:0f8a6c1e-2b3d-4e5f-8a9b-0c1d2e3f4a5b\r\nFN:Anna Berg\r\n"
         "N:Berg;Anna;;;\r\nEND:VCARD\r\n",
         {QStringLiteral("Content-Type: text/vcard")});
    const QString told = QStringLiteral("Sent 0, received 0, deleted 0.\n"
                                        "1 card on the server has the same UID as another and was left out.");
    EXPECT_EQ(Sync().Text(), told);
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Bert Lind")}));
    EXPECT_EQ(Sync().Text(), told);
}

// Xandikos tells only the net change since a token: a card made and deleted after it is
// not named at all. A card this sync made and another device deleted before the next sync
// must still go here.
TEST_F(SyncXandikosTest, AContactSentHereAndDeletedOnAnotherDeviceBeforeTheNextSyncGoesHereToo)
{
    folder.Insert({Contact(AnnaKey, QStringLiteral("Anna Berg")), Contact(QStringLiteral("key-carl"), QStringLiteral("Carl Dahl")),
                   Contact(QStringLiteral("key-dora"), QStringLiteral("Dora Eck"))});
    ASSERT_EQ(Sync().Text(), QStringLiteral("Sent 3, received 0, deleted 0."));
    ASSERT_EQ(Curl("DELETE", CardUrl(book, QStringLiteral("urn:uuid:") + AnnaKey.toLower()), QString()).status, 204);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 1."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Carl Dahl"), QStringLiteral("Dora Eck")}));

    // A later edit here goes out, and its own write is not taken for another device's change.
    folder.Exec(QStringLiteral("update contacts set home1='030 1' where contactname='Carl Dahl'"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 0, deleted 0."));
    ASSERT_EQ(Curl("DELETE", book.resolved(QUrl(QStringLiteral("key-carl.vcf"))), QString()).status, 204);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 1."));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(SortedNames(folder), QStringList{QStringLiteral("Dora Eck")});
}

} // namespace
