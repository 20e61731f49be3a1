// The client against a real Radicale 3.1 that each test starts on a loopback port of its own.
#include "carddav/AddressBookClient.h"
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "tests/carddav/CardDavTesting.h"
#include "tests/carddav/DavServers.h"

#include <QTcpServer>

namespace {

const QString Login = QStringLiteral("alice:secret");

class RadicaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!radicale.Started())
            GTEST_SKIP() << radicale.Failure().toStdString();
    }

    QUrl Home() const { return radicale.Root().resolved(QUrl(QStringLiteral("/alice/"))); }

    // An address book made by another client, as a phone or the server's web page would.
    QUrl MakeBook(const QString &segment, const QString &name)
    {
        Curl("PROPFIND", Home(), Login, {}, {QStringLiteral("Depth: 0")}); // Radicale makes the home on first use
        const QUrl url = Home().resolved(QUrl(segment + u'/'));
        const QByteArray body = "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                                "<set><prop><resourcetype><collection/><C:addressbook/></resourcetype>"
                                "<displayname>" + name.toUtf8() + "</displayname></prop></set></mkcol>";
        EXPECT_EQ(Curl("MKCOL", url, Login, body).status, 201);
        return url;
    }

    // A card put by another device.
    CurlResult PutElsewhere(const QUrl &card, const QByteArray &vcard)
    {
        return Curl("PUT", card, Login, vcard, {QStringLiteral("Content-Type: text/vcard")});
    }

    RadicaleServer radicale{{Login}};
    DavSession session{{QStringLiteral("alice"), QStringLiteral("secret")}};
};

TEST_F(RadicaleTest, DiscoveryFromTheBareAddressListsEveryAddressBookWithItsName)
{
    MakeBook(QStringLiteral("family"), QStringLiteral("Family"));
    MakeBook(QStringLiteral("work"), QStringLiteral("Work"));
    // The bare address goes through Radicale's .well-known redirect, a 301 to a PROPFIND.
    const DiscoveryResult found = DiscoverAddressBooks(session, ServerUrl(radicale.Root().toString()));
    EXPECT_EQ(found.home, Home());
    ASSERT_EQ(found.books.size(), 2);
    QStringList names;
    for (const AddressBookInfo &book : found.books) {
        names.append(book.displayName);
        EXPECT_TRUE(book.syncCollection);
        EXPECT_TRUE(book.vcardVersions.isEmpty()); // Radicale does not say
    }
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Family"), QStringLiteral("Work")}));
}

TEST_F(RadicaleTest, DiscoveryFromAnAddressBooksOwnUrlTakesThatBook)
{
    const QUrl book = MakeBook(QStringLiteral("family"), QStringLiteral("Family"));
    MakeBook(QStringLiteral("work"), QStringLiteral("Work"));
    const DiscoveryResult found = DiscoverAddressBooks(session, book);
    ASSERT_EQ(found.books.size(), 1);
    EXPECT_EQ(found.books.first().url, book);
    EXPECT_EQ(found.books.first().displayName, QStringLiteral("Family"));
}

TEST_F(RadicaleTest, AnAccountWithoutAddressBooksGetsPelmoraMadeInItsHome)
{
    const DiscoveryResult before = DiscoverAddressBooks(session, radicale.Root());
    ASSERT_TRUE(before.books.isEmpty());
    const AddressBookInfo made = CreateAddressBook(session, before.home, QStringLiteral("Pelmora"));
    EXPECT_EQ(made.displayName, QStringLiteral("Pelmora"));
    EXPECT_TRUE(made.syncCollection);
    const DiscoveryResult after = DiscoverAddressBooks(session, radicale.Root());
    ASSERT_EQ(after.books.size(), 1);
    EXPECT_EQ(after.books.first().url, made.url);
}

TEST_F(RadicaleTest, AWrongPasswordIsUnauthorizedAndNeverShown)
{
    DavSession wrong({QStringLiteral("alice"), QStringLiteral("s3cr3t-wrong")});
    const DavError error = ErrorOf([&] { DiscoverAddressBooks(wrong, radicale.Root()); });
    EXPECT_EQ(error.kind(), DavErrorKind::Unauthorized);
    EXPECT_EQ(error.message(), QStringLiteral("The user name or password was not accepted."));
    EXPECT_FALSE(error.message().contains(QStringLiteral("s3cr3t")));
}

TEST_F(RadicaleTest, AClosedPortIsUnreachable)
{
    QUrl closed;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort()));
    }
    const DavError error = ErrorOf([&] { DiscoverAddressBooks(session, closed); });
    EXPECT_EQ(error.kind(), DavErrorKind::Unreachable);
    EXPECT_EQ(error.message(), QStringLiteral("The server 127.0.0.1 could not be reached: Connection refused."));
}

TEST_F(RadicaleTest, WritesAreConditionalOnTheVersionTheClientKnows)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const QUrl card = book.NewCardUrl(QStringLiteral("urn:uuid:1f0e"));
    const WriteResult created = book.Create(card, TestCard(QStringLiteral("urn:uuid:1f0e"), QStringLiteral("Anna")));
    EXPECT_EQ(created.status, 201);
    ASSERT_FALSE(created.etag.isEmpty());

    // The name is taken now: a second new card there is refused, never overwrites.
    EXPECT_EQ(ErrorOf([&] { book.Create(card, TestCard(QStringLiteral("urn:uuid:1f0e"), QStringLiteral("Bert"))); }).kind(),
              DavErrorKind::PreconditionFailed);
    const WriteResult changed = book.Update(card, created.etag, TestCard(QStringLiteral("urn:uuid:1f0e"), QStringLiteral("Anna B")));
    EXPECT_NE(changed.etag, created.etag);
    // The first version is stale now, for a change and for a removal alike.
    EXPECT_EQ(ErrorOf([&] { book.Update(card, created.etag, TestCard(QStringLiteral("urn:uuid:1f0e"), QStringLiteral("C"))); }).kind(),
              DavErrorKind::PreconditionFailed);
    EXPECT_EQ(ErrorOf([&] { book.Remove(card, created.etag); }).kind(), DavErrorKind::PreconditionFailed);

    EXPECT_TRUE(book.Remove(card, changed.etag));
    EXPECT_FALSE(book.Remove(card, changed.etag)); // 404: already gone, which is what was wanted
}

TEST_F(RadicaleTest, ANewCardWithAUidTheServerHoldsUnderAnotherNameIsAUidConflict)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    book.Create(book.NewCardUrl(QStringLiteral("same")), TestCard(QStringLiteral("same"), QStringLiteral("Anna")));
    const DavError error = ErrorOf([&] {
        book.Create(book.NewCardUrl(QStringLiteral("other")), TestCard(QStringLiteral("same"), QStringLiteral("Anna")));
    });
    EXPECT_EQ(error.kind(), DavErrorKind::UidConflict);
    EXPECT_EQ(error.status(), 409);
}

TEST_F(RadicaleTest, ThePutsEtagIsTheVersionOfTheCardAsTheServerRewroteIt)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const QUrl card = book.NewCardUrl(QStringLiteral("u1"));
    // Properties in an order Radicale changes when it stores the card.
    const QByteArray unordered = "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nX-PHONE-APP:kept\r\nN:Bo;;;;\r\nUID:u1\r\nFN:Bo\r\nEND:VCARD\r\n";
    const WriteResult put = book.Create(card, unordered);
    const FetchedCard stored = book.Get(card);
    EXPECT_EQ(put.etag, stored.etag);
    EXPECT_NE(stored.data, unordered);
    EXPECT_TRUE(stored.data.contains("X-PHONE-APP:kept"));
}

TEST_F(RadicaleTest, ChangesSinceATokenNameWhatAnotherDeviceAddedChangedAndRemoved)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const Changes first = book.ChangesSince(QString());
    EXPECT_TRUE(first.changed.isEmpty());
    ASSERT_FALSE(first.token.isEmpty());

    const QUrl anna = book.NewCardUrl(QStringLiteral("anna"));
    const QUrl bert = book.NewCardUrl(QStringLiteral("bert"));
    PutElsewhere(anna, TestCard(QStringLiteral("anna"), QStringLiteral("Anna")));
    const QByteArray bertEtag = PutElsewhere(bert, TestCard(QStringLiteral("bert"), QStringLiteral("Bert"))).etag;
    const Changes second = book.ChangesSince(first.token);
    ASSERT_EQ(second.changed.size(), 2);
    EXPECT_TRUE(second.removed.isEmpty());
    EXPECT_FALSE(second.truncated);

    const QByteArray annaEtag = PutElsewhere(anna, TestCard(QStringLiteral("anna"), QStringLiteral("Anna Maria"))).etag;
    Curl("DELETE", bert, Login);
    const Changes third = book.ChangesSince(second.token);
    ASSERT_EQ(third.changed.size(), 1);
    EXPECT_EQ(HrefKey(third.changed.first().href), HrefKey(anna));
    EXPECT_EQ(third.changed.first().etag, QString::fromLatin1(annaEtag)); // quotes and all
    ASSERT_EQ(third.removed.size(), 1);
    EXPECT_EQ(HrefKey(third.removed.first()), HrefKey(bert));
    EXPECT_NE(bertEtag, annaEtag);
}

TEST_F(RadicaleTest, ATokenTheServerDoesNotKnowIsAnInvalidSyncToken)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const DavError error = ErrorOf([&] { book.ChangesSince(QStringLiteral("http://radicale.org/ns/sync/0000")); });
    EXPECT_EQ(error.kind(), DavErrorKind::InvalidSyncToken);
}

TEST_F(RadicaleTest, AMultigetHandsOverTheCardsAndNamesTheOnesThatWentAway)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const QUrl anna = book.NewCardUrl(QStringLiteral("urn:uuid:anna"));
    const WriteResult put = book.Create(anna, TestCard(QStringLiteral("urn:uuid:anna"), QStringLiteral("Anna")));
    const QUrl gone = book.NewCardUrl(QStringLiteral("gone"));
    QList<FetchedCard> cards;
    const FetchResult result = book.Fetch({anna, gone}, [&](const FetchedCard &card) { cards.append(card); });
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().href, anna);
    EXPECT_EQ(cards.first().etag, put.etag);
    EXPECT_TRUE(cards.first().data.contains("FN:Anna"));
    EXPECT_EQ(result.gone, QList<QUrl>{gone});
    EXPECT_TRUE(result.unanswered.isEmpty());
}

TEST_F(RadicaleTest, TheFullListingNamesEveryCardWithItsEtagAndTheToken)
{
    AddressBookClient book(session, MakeBook(QStringLiteral("book"), QStringLiteral("Book")));
    const QUrl anna = book.NewCardUrl(QStringLiteral("anna"));
    const QByteArray etag = PutElsewhere(anna, TestCard(QStringLiteral("anna"), QStringLiteral("Anna"))).etag;
    const Listing listing = book.List();
    ASSERT_EQ(listing.cards.size(), 1);
    EXPECT_EQ(HrefKey(listing.cards.first().href), HrefKey(anna));
    EXPECT_EQ(listing.cards.first().etag, QString::fromLatin1(etag));
    EXPECT_TRUE(listing.skipped.isEmpty());
    // The listing's token is good for asking what changed after it.
    EXPECT_TRUE(book.ChangesSince(listing.token).changed.isEmpty());
}

} // namespace
