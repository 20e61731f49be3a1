// The client against a real Xandikos: HTTP/1.1, no logins, a 302 at .well-known, "ns0:"
// prefixes, and 500 for a sync token it does not know.
#include "carddav/AddressBookClient.h"
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "tests/carddav/CardDavTesting.h"
#include "tests/carddav/DavServers.h"

namespace {

class XandikosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xandikos.Started())
            GTEST_SKIP() << xandikos.Failure().toStdString();
    }

    XandikosServer xandikos;
    DavSession session{{}};
};

TEST_F(XandikosTest, TheDefaultAddressBookIsFoundSyncedAndItsForgottenTokenRecognised)
{
    const DiscoveryResult found = DiscoverAddressBooks(session, xandikos.Root());
    ASSERT_EQ(found.books.size(), 1);
    const AddressBookInfo &info = found.books.first();
    EXPECT_EQ(info.url, xandikos.Root().resolved(QUrl(QStringLiteral("/user/contacts/addressbook/"))));
    EXPECT_TRUE(info.syncCollection);
    EXPECT_EQ(info.vcardVersions, QStringList{QStringLiteral("3.0")});

    AddressBookClient book(session, info.url);
    const Changes start = book.ChangesSince(QString());
    const QUrl card = book.NewCardUrl(QStringLiteral("urn:uuid:0a1b"));
    const WriteResult put = book.Create(card, TestCard(QStringLiteral("urn:uuid:0a1b"), QStringLiteral("Anna")));
    const Changes after = book.ChangesSince(start.token);
    ASSERT_EQ(after.changed.size(), 1);
    EXPECT_EQ(HrefKey(after.changed.first().href), HrefKey(card));
    EXPECT_EQ(after.changed.first().etag, put.etag);

    const DavError error = ErrorOf([&] { book.ChangesSince(QStringLiteral("0123456789012345678901234567890123456789")); });
    EXPECT_EQ(error.kind(), DavErrorKind::InvalidSyncToken);
}

} // namespace
