// Addresses: what a person types, the hrefs servers return, the names of new cards; and
// answers read by namespace, whatever prefix a server chooses.
#include "carddav/DavHref.h"
#include "carddav/MultistatusReader.h"
#include "tests/carddav/CardDavTesting.h"

namespace {

TEST(DavAddresses, ATypedServerAddressBecomesAnHttpsUrlWithoutLoginOrQuery)
{
    const struct {
        const char *typed;
        const char *url;
    } cases[] = {
        {"dav.example.org", "https://dav.example.org/"},
        {"  https://dav.example.org/remote.php/dav  ", "https://dav.example.org/remote.php/dav"},
        {"http://127.0.0.1:5232", "http://127.0.0.1:5232/"},
        {"https://alice:secret@dav.example.org/?x=1#top", "https://dav.example.org/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerUrl(QString::fromUtf8(c.typed)), QUrl(QString::fromUtf8(c.url))) << c.typed;
    for (const char *bad : {"", "ftp://dav.example.org/", "https://", "http://exa mple.org/"})
        EXPECT_EQ(ErrorOf([&] { ServerUrl(QString::fromUtf8(bad)); }).kind(), DavErrorKind::InvalidAddress) << bad;
    for (const char *withLogin : {"ftp://alice:secret@dav.example.org/", "alice:secret@exa mple.org", "https://a:secret@"}) {
        const QString said = ErrorOf([&] { ServerUrl(QString::fromUtf8(withLogin)); }).message();
        EXPECT_FALSE(said.contains(QLatin1String("secret"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("exa")) || said.contains(QLatin1String("https://\"")))
            << "the rest of what was typed is repeated: " << said.toStdString();
    }
}

TEST(DavAddresses, OnlyHrefsBelowTheAddressBookOnTheSameOriginAreInside)
{
    const QUrl book(QStringLiteral("https://dav.example.org/alice/book/"));
    const struct {
        const char *href;
        bool inside;
    } cases[] = {
        {"/alice/book/a.vcf", true},
        {"a%20b.vcf", true},
        {"https://dav.example.org:443/alice/book/a.vcf", true},
        {"/alice/b%6Fok/a.vcf", true}, // encoded differently, the same path
        {"/alice/book/", false},
        {"/alice/book", false},
        {"/alice/bookish/a.vcf", false},
        {"/alice/other/a.vcf", false},
        {"../other/a.vcf", false},
        {"/alice/book/%2e%2e/x.vcf", false},
        {"/alice/book/sub/%2E%2E/../../x.vcf", false},
        {"http://dav.example.org/alice/book/a.vcf", false},
        {"https://dav.example.org:8443/alice/book/a.vcf", false},
        {"https://evil.example/alice/book/a.vcf", false},
        {"//evil.example/alice/book/a.vcf", false},
        {"https://alice:pw@dav.example.org/alice/book/a.vcf", false},
        {"/alice/book/a.vcf?delete=all", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsInside(book, ResolveHref(book, QString::fromUtf8(c.href))), c.inside) << c.href;
}

TEST(DavAddresses, ANewCardIsNamedByItsUidPercentEncodedOrByItsHash)
{
    const QUrl book(QStringLiteral("https://dav.example.org/alice/book/"));
    const struct {
        QString uid;
        const char *path;
    } cases[] = {
        {QStringLiteral("urn:uuid:0a1b-2c"), "/alice/book/urn%3Auuid%3A0a1b-2c.vcf"},
        {QStringLiteral("Anna Müller@phone"), "/alice/book/Anna%20M%C3%BCller%40phone.vcf"},
        {QStringLiteral(".."), "/alice/book/...vcf"},
        {QStringLiteral("a/b"), "/alice/book/3ec69c85a4ff96830024afeef2d4e512181c8f7b.vcf"},
        {QString(), "/alice/book/da39a3ee5e6b4b0d3255bfef95601890afd80709.vcf"},
    };
    for (const auto &c : cases) {
        const QUrl url = CardUrl(book, c.uid);
        EXPECT_EQ(url.path(QUrl::FullyEncoded), QString::fromLatin1(c.path)) << c.uid.toStdString();
        EXPECT_TRUE(IsInside(book, url)) << c.uid.toStdString();
    }
}

// What the reader took from one answer, in a form to compare.
QStringList ReadAll(const QByteArray &answer, qsizetype pieceSize, QString *token)
{
    QStringList seen;
    MultistatusReader reader([&](const DavResponse &response) {
        for (const DavProperty &property : response.properties)
            seen << response.hrefs.join(u',') + u' ' + property.name + u'=' + property.text + u' '
                    + QString::number(property.status) + u' ' + property.hrefs.join(u',');
        if (response.properties.isEmpty())
            seen << response.hrefs.join(u',') + u' ' + QString::number(response.status);
    });
    for (qsizetype at = 0; at < answer.size(); at += pieceSize)
        reader.Add(answer.mid(at, pieceSize));
    reader.Finish();
    *token = reader.SyncToken();
    return seen;
}

TEST(DavAddresses, AnswersAreReadByNamespaceWhateverThePrefixAndHoweverTheyArriveCut)
{
    // One answer as Radicale, a prefixing server and Xandikos write it.
    const QByteArray answers[] = {
        "<?xml version='1.0'?><multistatus xmlns=\"DAV:\" xmlns:CR=\"urn:ietf:params:xml:ns:carddav\">"
        "<response><href>/b/a.vcf</href><propstat><prop><getetag>\"1\"</getetag><CR:address-data>BEGIN:VCARD\r\nFN:A&amp;B\n"
        "END:VCARD</CR:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
        "<response><href>/b/gone.vcf</href><status>HTTP/1.1 404 Not Found</status></response>"
        "<response><href>/b/</href><propstat><prop><current-user-principal><href>/p/</href></current-user-principal>"
        "</prop><status>HTTP/1.1 200 OK</status></propstat></response><sync-token>t-9</sync-token></multistatus>",
        "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
        "<D:response><D:href>/b/a.vcf</D:href><D:propstat><D:prop><D:getetag>\"1\"</D:getetag><C:address-data><![CDATA[BEGIN:VCARD\r\nFN:A&B\n"
        "END:VCARD]]></C:address-data></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "<D:response><D:href>/b/gone.vcf</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>"
        "<D:response><D:href>/b/</D:href><D:propstat><D:prop><D:current-user-principal><D:href>/p/</D:href></D:current-user-principal>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response><D:sync-token>t-9</D:sync-token></D:multistatus>",
        "<ns0:multistatus xmlns:ns0=\"DAV:\" xmlns:ns1=\"urn:ietf:params:xml:ns:carddav\">"
        "<ns0:response><ns0:href>/b/a.vcf</ns0:href><ns0:propstat><ns0:status>HTTP/1.1 200 OK</ns0:status><ns0:prop>"
        "<ns0:getetag>\"1\"</ns0:getetag><ns1:address-data>BEGIN:VCARD\r\nFN:A&amp;B\nEND:VCARD</ns1:address-data></ns0:prop></ns0:propstat></ns0:response>"
        "<ns0:response><ns0:href>/b/gone.vcf</ns0:href><ns0:status>HTTP/1.1 404 Not Found</ns0:status></ns0:response>"
        "<ns0:response><ns0:href>/b/</ns0:href><ns0:propstat><ns0:status>HTTP/1.1 200 OK</ns0:status><ns0:prop><ns0:current-user-principal>"
        "<ns0:href>/p/</ns0:href></ns0:current-user-principal></ns0:prop></ns0:propstat></ns0:response><ns0:sync-token>t-9</ns0:sync-token></ns0:multistatus>",
    };
    const QStringList expected = {
        QStringLiteral("/b/a.vcf getetag=\"1\" 200 "),
        // The XML reader makes every line end LF, as it must.
        QStringLiteral("/b/a.vcf address-data=BEGIN:VCARD\nFN:A&B\nEND:VCARD 200 "),
        QStringLiteral("/b/gone.vcf 404"),
        QStringLiteral("/b/ current-user-principal= 200 /p/"),
    };
    for (const QByteArray &answer : answers) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), answer.size()}) {
            QString token;
            const QStringList seen = ReadAll(answer, piece, &token);
            EXPECT_EQ(seen, expected) << answer.left(30).toStdString() << " in pieces of " << piece;
            EXPECT_EQ(token, QStringLiteral("t-9"));
        }
    }
}

// A value beyond the bound is cut as it arrives, as text or as CDATA: its response alone
// is unreadable, the answer goes on, and nothing of the value beyond the bound is kept.
TEST(DavAddresses, AValueBeyondTheBoundIsCutAsItArrivesAndOnlyItsResponseIsLost)
{
    const struct {
        const char *name;
        QByteArray open;
        QByteArray close;
    } values[] = {{"text", "", ""}, {"CDATA", "<![CDATA[", "]]>"}};
    const QByteArray piece(1024 * 1024, 'p');
    for (const auto &value : values) {
        QStringList seen;
        MultistatusReader reader([&](const DavResponse &response) {
            const DavProperty *card = response.Found(CardDavNs, u"address-data");
            seen << response.hrefs.join(u',') + u' ' + (card ? QString::number(card->text.size()) : QStringLiteral("-"))
                    + u' ' + response.unreadable;
        });
        reader.Add("<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><response><href>/b/huge.vcf</href>"
                   "<propstat><prop><C:address-data>" + value.open);
        for (qsizetype added = 0; added <= MultistatusReader::MaxValueChars; added += piece.size())
            reader.Add(piece);
        reader.Add(value.close + "</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
                   "<response><href>/b/small.vcf</href><propstat><prop><C:address-data>" + value.open + "BEGIN:VCARD"
                   + value.close + "</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
        reader.Finish();
        EXPECT_EQ(seen, QStringList({QStringLiteral("/b/huge.vcf 0 it holds a value longer than 16777216 characters"),
                                     QStringLiteral("/b/small.vcf 11 ")}))
            << value.name;
    }
}

TEST(DavAddresses, MarkupBeyondItsBoundEndsTheAnswer)
{
    MultistatusReader reader([](const DavResponse &) {});
    reader.Add("<multistatus xmlns=\"DAV:\"><response a=\"");
    const DavError error = ErrorOf([&] { reader.Add(QByteArray(MultistatusReader::MaxMarkupBytes, 'a')); });
    EXPECT_EQ(error.kind(), DavErrorKind::ValueTooLarge);
}

} // namespace
