// The faults a real server does not make on demand, from a scripted server on loopback.
#include "carddav/AddressBookClient.h"
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "tests/carddav/CardDavTesting.h"
#include "tests/carddav/DavServers.h"
#include "tests/carddav/ScriptedServer.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Answer = ScriptedServer::Answer;

// One response with its etag and the card text as address-data, as a multiget answer carries it.
QByteArray CardResponse(const QByteArray &href, const QByteArray &etag, const QByteArray &card)
{
    return "<response><href>" + href + "</href><propstat><prop><getetag>" + etag + "</getetag><C:address-data>" + card
        + "</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

// One response with only an etag, as a listing or sync answer carries it.
QByteArray EtagResponse(const QByteArray &href, const QByteArray &etag)
{
    return "<response><href>" + href + "</href><propstat><prop><getetag>" + etag
        + "</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

// A collection typed as an address book; a test uses it both for the book itself and for a
// collection nested inside it.
QByteArray BookResponse(const QByteArray &href)
{
    return "<response><href>" + href + "</href><propstat><prop><resourcetype><collection/><C:addressbook/></resourcetype>"
        "<displayname>Scripted</displayname></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

// A 207 answer with an XML content type, sent whole with no delay.
Answer MultistatusAnswer(const QByteArray &responses, const QByteArray &top = {})
{
    return {207, Multistatus(responses, top), {{"Content-Type", "application/xml"}}, false, {}};
}

Answer Redirect(int status, const QByteArray &location)
{
    return {status, {}, {{"Location", location}}, false, {}};
}

// A one-second timeout keeps the tests of a silent server short; the sentence expected in
// AServerThatNeverAnswersTimesOut names that second.
DavSessionOptions QuickOptions()
{
    DavSessionOptions options;
    options.timeout = std::chrono::milliseconds(1000);
    return options;
}

// Members are built in their written order: server first, because session and book need its port,
// and book last, because it uses session.
class ScriptedFaultsTest : public ::testing::Test {
protected:

    QUrl BookUrl() const { return server.Url("/book/"); }
    QUrl CardAt(const char *name) const { return server.Url(QByteArray("/book/") + name); }

    ScriptedServer server;
    // The session's own limits: an answer of many megabytes takes its time on a busy machine.
    const DavSessionOptions options;
    DavSession session{{}, options};
    AddressBookClient book{session, server.Url("/book/")};
};

TEST_F(ScriptedFaultsTest, ARedirectIsFollowedWithTheSameMethodAndBody)
{
    // Each status gets a fresh server, so Requests holds only that round. The second request must
    // repeat the first one's method, body and Depth 0.
    for (const int status : {301, 302, 307, 308}) {
        ScriptedServer scripted;
        scripted.On("PROPFIND", "/old/", Redirect(status, "/book/"));
        scripted.On("PROPFIND", "/book/", MultistatusAnswer(BookResponse("/book/")));
        DavSession plain({}, options);
        const DiscoveryResult found = DiscoverAddressBooks(plain, scripted.Url("/old/"));
        ASSERT_EQ(found.books.size(), 1) << status;
        EXPECT_EQ(found.books.first().url, scripted.Url("/book/")) << status;
        const auto &requests = scripted.Requests();
        ASSERT_EQ(requests.size(), 2) << status;
        EXPECT_EQ(requests[1].method, "PROPFIND") << status;
        EXPECT_EQ(requests[1].body, requests[0].body) << status;
        EXPECT_EQ(requests[1].headers.value("depth"), "0") << status;
    }
}

// The book's own entry and the nested book must vanish without a word; a.vcf becomes the one card,
// and b.ics is reported as skipped under its href as sent.
TEST_F(ScriptedFaultsTest, AListingLeavesOutCollectionsInsideTheBookAndTellsOfWhatIsNoCard)
{
    server.On("PROPFIND", "/book/",
              MultistatusAnswer(BookResponse("/book/") + BookResponse("/book/inner/") + EtagResponse("/book/a.vcf", "\"1\"")
                                + "<response><href>/book/b.ics</href><propstat><prop><getcontenttype>text/calendar"
                                  "</getcontenttype></prop><status>HTTP/1.1 200 OK</status></propstat></response>"));
    const Listing listing = book.List();
    ASSERT_EQ(listing.cards.size(), 1);
    EXPECT_EQ(listing.cards.first().href, CardAt("a.vcf"));
    ASSERT_EQ(listing.skipped.size(), 1) << "the collection is no card that could not be read";
    EXPECT_EQ(listing.skipped.first().href, QStringLiteral("/book/b.ics"));
}

TEST_F(ScriptedFaultsTest, RedirectsBeyondFiveAreALoop)
{
    // A redirect back to the same path: the error must come after exactly 1 + MaxRedirects
    // requests.
    server.On("PROPFIND", "/book/", Redirect(301, "/book/"));
    const DavError error = ErrorOf([&] { book.List(); });
    EXPECT_EQ(error.kind(), DavErrorKind::RedirectLoop);
    EXPECT_EQ(error.message(), QStringLiteral("The server sent the request on more than 5 times."));
    EXPECT_EQ(server.Requests().size(), 1 + DavSession::MaxRedirects);
}

TEST_F(ScriptedFaultsTest, ARedirectToAnotherHostIsFollowedInDiscoveryAlone)
{
    // "localhost" and "127.0.0.1" are the same machine but not the same host by name.
    QUrl elsewhere = server.Url("/book/");
    elsewhere.setHost(QStringLiteral("localhost"));
    // Discovery must follow this redirect to the other host name, while a REPORT on the book,
    // redirected the same way, must be refused with a message naming the host.
    server.On("PROPFIND", "/start/", Redirect(301, elsewhere.toEncoded()));
    server.On("PROPFIND", "/book/", MultistatusAnswer(BookResponse("/book/")));
    server.On("REPORT", "/book/", Redirect(301, elsewhere.toEncoded()));

    const DiscoveryResult found = DiscoverAddressBooks(session, server.Url("/start/"));
    ASSERT_EQ(found.books.size(), 1);
    EXPECT_EQ(found.books.first().url, elsewhere);

    const DavError error = ErrorOf([&] { book.ChangesSince(QString()); });
    EXPECT_EQ(error.kind(), DavErrorKind::RedirectRefused);
    EXPECT_TRUE(error.message().contains(QStringLiteral("localhost"))) << error.message().toStdString();
}

TEST_F(ScriptedFaultsTest, EachRefusedWriteIsReportedAsItsKind)
{
    // Each status must map to its kind; a 409 whose body holds no-uid-conflict becomes
    // UidConflict, with the href taken from the body and resolved against the book.
    const struct {
        int status;
        QByteArray body;
        DavErrorKind kind;
    } cases[] = {
        {403, {}, DavErrorKind::Forbidden},
        {404, {}, DavErrorKind::NotFound},
        {409, {}, DavErrorKind::Conflict},
        {409, "<?xml version=\"1.0\"?><D:error xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
              "<C:no-uid-conflict><D:href>/book/first.vcf</D:href></C:no-uid-conflict></D:error>",
         DavErrorKind::UidConflict},
        {412, {}, DavErrorKind::PreconditionFailed},
        {413, {}, DavErrorKind::TooLarge},
        {507, {}, DavErrorKind::InsufficientStorage},
        {500, {}, DavErrorKind::ServerError},
        {503, {}, DavErrorKind::ServerError},
        {400, {}, DavErrorKind::UnexpectedStatus},
    };
    for (const auto &c : cases) {
        // On prepends, so the route added in this round answers it.
        server.On("PUT", "/book/card.vcf", Answer{c.status, c.body, {{"Content-Type", "application/xml"}}, false, {}});
        const DavError error = ErrorOf([&] { book.Create(CardAt("card.vcf"), TestCard(QStringLiteral("u"), QStringLiteral("A"))); });
        EXPECT_EQ(error.kind(), c.kind) << c.status;
        EXPECT_EQ(error.status(), c.status);
        EXPECT_FALSE(error.message().isEmpty());
        if (c.kind == DavErrorKind::UidConflict) {
            EXPECT_EQ(error.href(), CardAt("first.vcf"));
        }
    }
    // Create must ask with If-None-Match: *; the last request checked here is the final Create.
    ASSERT_FALSE(server.Requests().isEmpty());
    EXPECT_EQ(server.Requests().last().headers.value("if-none-match"), "*");
}

TEST_F(ScriptedFaultsTest, AnswersThatAreNoMultistatusAreRefused)
{
    // Bodies sent with status 207: HTML and an empty body parse but are no multistatus, while
    // plain text, a multistatus cut short by chopped(10), an unclosed response and a document type
    // that declares an entity are refused as NotXml.
    const struct {
        QByteArray body;
        DavErrorKind kind;
    } cases[] = {
        {"<html><body>Welcome to our web mail</body></html>", DavErrorKind::NotMultistatus},
        {"Service temporarily moved", DavErrorKind::NotXml},
        {"", DavErrorKind::NotMultistatus},
        {"<?xml version=\"1.0\"?><error xmlns=\"DAV:\"/>", DavErrorKind::NotMultistatus},
        {Multistatus(EtagResponse("/book/a.vcf", "\"1\"")).chopped(10), DavErrorKind::NotXml},
        {"<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response></multistatus>", DavErrorKind::NotXml},
        // No entity may be declared, least of all an external one.
        {"<?xml version=\"1.0\"?><!DOCTYPE multistatus [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<multistatus xmlns=\"DAV:\"><response><href>&x;</href></response></multistatus>",
         DavErrorKind::NotXml},
    };
    for (const auto &c : cases) {
        server.On("PROPFIND", "/book/", Answer{207, c.body, {}, false, {}});
        EXPECT_EQ(ErrorOf([&] { book.List(); }).kind(), c.kind) << c.body.toStdString();
    }
}

TEST_F(ScriptedFaultsTest, AMultistatusOfManyMegabytesIsReadAsItArrives)
{
    // 2000 cards with 32 KiB notes each, about 64 MB. The counter next picks each piece: 0 gives
    // the opening, 1 to Cards the cards, Cards + 1 the closing tag, and after that an empty piece
    // ends the stream.
    constexpr int Cards = 2000;
    const QByteArray note(32 * 1024, 'n');
    QList<QUrl> asked;
    for (int i = 0; i < Cards; ++i)
        asked.append(CardAt(QByteArray("c" + QByteArray::number(i) + ".vcf").constData()));
    // Captured by reference, so the callback can see how many pieces the server had made when the
    // first card arrived.
    int next = -1;
    server.On("REPORT", "/book/", Answer{207, {}, {}, false, [&]() -> QByteArray {
        ++next;
        if (next == 0)
            return Multistatus({}).chopped(int(qstrlen("</multistatus>")));
        if (next <= Cards) {
            const QByteArray id = QByteArray::number(next - 1);
            return CardResponse("/book/c" + id + ".vcf", "\"" + id + "\"",
                                "BEGIN:VCARD\nVERSION:3.0\nUID:" + id + "\nNOTE:" + note + "\nEND:VCARD\n");
        }
        return next == Cards + 1 ? QByteArray("</multistatus>") : QByteArray();
    }});
    int received = 0;
    int writtenAtFirstCard = 0;
    const FetchResult result = book.Fetch(asked, [&](const FetchedCard &card) {
        if (received == 0)
            writtenAtFirstCard = next;
        // Counts a card only when its data is longer than the note and its etag is the number in
        // its file name, e.g. "c17.vcf" with etag "17".
        received += card.data.size() > note.size() && card.etag == u'"' + card.href.fileName().mid(1).chopped(4) + u'"';
    });
    EXPECT_EQ(received, Cards);
    EXPECT_TRUE(result.unanswered.isEmpty());
    // The cards were handed over while the 64 MB still came in, not kept until its end.
    EXPECT_LT(writtenAtFirstCard, Cards / 10);
}

TEST_F(ScriptedFaultsTest, ACardBeyondTheBoundIsSkippedAndTheOthersAreRead)
{
    // One character past the reader's bound, so only this card is over it.
    const QByteArray huge(MultistatusReader::MaxValueChars + 1, 'x');
    server.On("REPORT", "/book/",
              MultistatusAnswer(CardResponse("/book/huge.vcf", "\"1\"", huge) + CardResponse("/book/small.vcf", "\"2\"", "BEGIN:VCARD\nEND:VCARD\n")));
    QList<QUrl> received;
    const FetchResult result = book.Fetch({CardAt("huge.vcf"), CardAt("small.vcf")},
                                          [&](const FetchedCard &card) { received.append(card.href); });
    EXPECT_EQ(received, QList<QUrl>{CardAt("small.vcf")});
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped.first().href, QStringLiteral("/book/huge.vcf"));
}

TEST_F(ScriptedFaultsTest, AServerThatNeverAnswersTimesOut)
{
    // A silent answer, read by a session with the one-second timeout.
    server.On("PROPFIND", "/book/", Answer{200, {}, {}, true, {}});
    DavSession quick({}, QuickOptions());
    AddressBookClient waiting(quick, BookUrl());
    const DavError error = ErrorOf([&] { waiting.List(); });
    EXPECT_EQ(error.kind(), DavErrorKind::Timeout);
    EXPECT_EQ(error.message(), QStringLiteral("The server did not answer within 1 second; trying again later may help."));
}

TEST_F(ScriptedFaultsTest, CancelAbandonsTheRequestUnderWayAndEveryLaterOne)
{
    // Default options, so only Cancel can end the wait. The timer fires from the event loop that
    // List runs while it waits; the later Get must fail as Cancelled without sending, so the
    // server sees one request.
    DavSession patient({}, DavSessionOptions{});
    AddressBookClient waiting(patient, BookUrl());
    server.On("PROPFIND", "/book/", Answer{200, {}, {}, true, {}});
    QTimer::singleShot(100, [&] { patient.Cancel(); });
    EXPECT_EQ(ErrorOf([&] { waiting.List(); }).kind(), DavErrorKind::Cancelled);
    EXPECT_EQ(ErrorOf([&] { waiting.Get(CardAt("a.vcf")); }).kind(), DavErrorKind::Cancelled);
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(ScriptedFaultsTest, HrefsLeadingOutOfTheAddressBookAreSkippedAndNeverRequested)
{
    // Another host, another path, a dot segment, encoded dots, and another scheme and port on the
    // same address.
    const QByteArray outside[] = {"http://elsewhere.example/book/a.vcf", "/other/b.vcf", "/book/../other/c.vcf",
                                  "/book/%2e%2e/d.vcf", "https://127.0.0.1/book/e.vcf"};
    QByteArray responses;
    for (const QByteArray &href : outside)
        responses += EtagResponse(href, "\"1\"");
    responses += EtagResponse("/book/ok.vcf", "\"2\"");
    server.On("REPORT", "/book/", MultistatusAnswer(responses, "<sync-token>t2</sync-token>"));
    const Changes changes = book.ChangesSince(QStringLiteral("t1"));
    ASSERT_EQ(changes.changed.size(), 1);
    EXPECT_EQ(changes.changed.first().href, CardAt("ok.vcf"));
    EXPECT_EQ(changes.stray.count, qsizetype(std::size(outside)));
    EXPECT_TRUE(changes.skipped.isEmpty());

    // Remove and Update on those URLs must fail as OutsideAddressBook without sending anything, so
    // the request count stays as it was.
    const qsizetype requests = server.Requests().size();
    for (const QByteArray &href : outside) {
        const QUrl url = ResolveHref(BookUrl(), QString::fromLatin1(href));
        EXPECT_EQ(ErrorOf([&] { book.Remove(url, QStringLiteral("\"1\"")); }).kind(), DavErrorKind::OutsideAddressBook);
        EXPECT_EQ(ErrorOf([&] { book.Update(url, QStringLiteral("\"1\""), "x"); }).kind(), DavErrorKind::OutsideAddressBook);
    }
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(ScriptedFaultsTest, ATruncatedSyncAnswerKeepsItsTokenAndSaysSo)
{
    // A 507 on the book's own href inside the answer marks it as truncated; the token of the
    // partial answer must still be given, and the weak etag kept as sent.
    server.On("REPORT", "/book/",
              MultistatusAnswer(EtagResponse("/book/a.vcf", "W/\"weak\"")
                                    + "<response><href>/book/</href><status>HTTP/1.1 507 Insufficient Storage</status></response>",
                                "<sync-token>partial</sync-token>"));
    const Changes changes = book.ChangesSince(QStringLiteral("t1"));
    EXPECT_TRUE(changes.truncated);
    EXPECT_EQ(changes.token, QStringLiteral("partial"));
    ASSERT_EQ(changes.changed.size(), 1);
    EXPECT_EQ(changes.changed.first().etag, QStringLiteral("W/\"weak\""));
}

TEST_F(ScriptedFaultsTest, A500OnATokenIsAnInvalidTokenOnlyWhenTheSameQuestionFromTheStartIsAnswered)
{
    // The responder gives 500 only to a body holding the old token, so a repeat of the question
    // from the start gets a multistatus. Once every REPORT gets 500, the kind must stay
    // ServerError.
    server.On("REPORT", "/book/", [](const ScriptedServer::Request &request) {
        return request.body.contains("<sync-token>old</sync-token>") ? Answer{500, "KeyError", {}, false, {}}
                                                                     : MultistatusAnswer({}, "<sync-token>new</sync-token>");
    });
    EXPECT_EQ(ErrorOf([&] { book.ChangesSince(QStringLiteral("old")); }).kind(), DavErrorKind::InvalidSyncToken);

    server.On("REPORT", "/book/", Answer{500, {}, {}, false, {}});
    EXPECT_EQ(ErrorOf([&] { book.ChangesSince(QStringLiteral("old")); }).kind(), DavErrorKind::ServerError);
}

TEST_F(ScriptedFaultsTest, APasswordNeverGoesOverPlainHttpToAnotherMachine)
{
    // The session carries a password and the address is plain http to a host other than loopback,
    // so the error must be InsecureConnection.
    DavSession withPassword({QStringLiteral("alice"), QStringLiteral("secret")});
    const DavError error = ErrorOf([&] { DiscoverAddressBooks(withPassword, QUrl(QStringLiteral("http://dav.example.org/"))); });
    EXPECT_EQ(error.kind(), DavErrorKind::InsecureConnection);
    EXPECT_EQ(error.message(),
              QStringLiteral("The password would travel unencrypted to dav.example.org; use an https:// address."));
}

TEST_F(ScriptedFaultsTest, WhereExtendedMkcolIsRefusedTheBookIsMadeByMkcolAndProppatch)
{
    // MKCOL with a body, the extended form, is refused with 415, and an empty one is answered with
    // 201. requests[1] and requests[2] must be MKCOL, then a PROPPATCH whose body sets the name
    // and the address book type.
    server.On("MKCOL", "/home/*", [](const ScriptedServer::Request &request) {
        return Answer{request.body.isEmpty() ? 201 : 415, {}, {}, false, {}};
    });
    server.On("PROPPATCH", "/home/*", MultistatusAnswer({}));
    server.On("PROPFIND", "/home/*", [](const ScriptedServer::Request &request) {
        return MultistatusAnswer(BookResponse(request.path));
    });
    const AddressBookInfo made = CreateAddressBook(session, server.Url("/home/"), QStringLiteral("Pelmora"));
    EXPECT_TRUE(IsInside(server.Url("/home/"), made.url));
    const auto &requests = server.Requests();
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests[1].method, "MKCOL");
    EXPECT_EQ(requests[2].method, "PROPPATCH");
    EXPECT_TRUE(requests[2].body.contains("Pelmora"));
    EXPECT_TRUE(requests[2].body.contains("addressbook"));
}

} // namespace

namespace {

// A certificate for 127.0.0.1 that no authority signed, made by openssl for this test.
QSslConfiguration SelfSignedTls(const QTemporaryDir &folder)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), folder.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   folder.filePath(QStringLiteral("cert.pem"))});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return {};
    QFile key(folder.filePath(QStringLiteral("key.pem")));
    key.open(QIODevice::ReadOnly);
    // The key is read as RSA without a passphrase, matching -nodes above.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(folder.filePath(QStringLiteral("cert.pem"))));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    return tls;
}

TEST(DavTls, AnUntrustedCertificateIsRefusedWithItsReasonAndATrustedOneIsTaken)
{
    const QTemporaryDir folder;
    const QSslConfiguration tls = SelfSignedTls(folder);
    if (tls.localCertificate().isNull())
        GTEST_SKIP() << "openssl could not make a certificate";
    ScriptedServer server(tls);
    server.On("PROPFIND", "/book/", MultistatusAnswer(BookResponse("/book/")));

    // Trusting only the default authorities, the handshake must fail with a sentence naming the
    // self-signed reason, and the server must record no request.
    DavSession checking({QStringLiteral("alice"), QStringLiteral("secret")});
    const DavError error = ErrorOf([&] { DiscoverAddressBooks(checking, server.Url("/book/")); });
    EXPECT_EQ(error.kind(), DavErrorKind::Tls);
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("The server's certificate is not trusted: ")))
        << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("self-signed"), Qt::CaseInsensitive)) << error.message().toStdString();
    EXPECT_TRUE(error.message().endsWith(QStringLiteral("; the help says how to trust your own."))) << error.message().toStdString();
    EXPECT_TRUE(server.Requests().isEmpty());

    // Passing the server's own certificate as an extra authority makes the same discovery find the
    // one book.
    DavSessionOptions trusting;
    trusting.extraCaCertificates = tls.localCertificateChain();
    DavSession trusted({QStringLiteral("alice"), QStringLiteral("secret")}, trusting);
    EXPECT_EQ(DiscoverAddressBooks(trusted, server.Url("/book/")).books.size(), 1);
}

} // namespace

namespace {

// An address typed with the other scheme than the server speaks, both ways: the sentence
// says which protocol the server answered in and gives the address to try.
TEST(DavTls, AServerThatAnswersInTheOtherProtocolIsSaidSoWithTheAddressToTry)
{
    const QTemporaryDir folder;
    const QSslConfiguration tls = SelfSignedTls(folder);
    if (tls.localCertificate().isNull())
        GTEST_SKIP() << "openssl could not make a certificate";
    ScriptedServer secure(tls);
    const RadicaleServer radicale({QStringLiteral("alice:secret")});
    if (!radicale.Started())
        GTEST_SKIP() << radicale.Failure().toStdString();
    // Radicale speaks plain http, so its address typed with https, and the scripted server's https
    // address typed with http, must each be reported as Unreachable with the address to try.
    const QUrl plain = radicale.Root().resolved(QUrl(QStringLiteral("/alice/")));
    const auto withScheme = [](QUrl url, const char *scheme) {
        url.setScheme(QLatin1String(scheme));
        return url;
    };
    struct Case {
        QUrl typed;
        QString sentence;
    };
    const QList<Case> cases = {
        {withScheme(plain, "https"),
         QStringLiteral("The server 127.0.0.1 answered in plain http, not https: try the address %1.").arg(plain.toString())},
        {withScheme(secure.Url("/book/"), "http"),
         QStringLiteral("The server 127.0.0.1 answered in https, not plain http: try the address %1.").arg(secure.Url("/book/").toString())},
    };
    for (const Case &c : cases) {
        DavSession session({QStringLiteral("alice"), QStringLiteral("secret")});
        const DavError error = ErrorOf([&] { DiscoverAddressBooks(session, c.typed); });
        EXPECT_EQ(error.kind(), DavErrorKind::Unreachable);
        EXPECT_EQ(error.message(), c.sentence);
    }
}

} // namespace
