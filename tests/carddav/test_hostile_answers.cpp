// Answers no real server sends, made to exhaust the client: each is read, or given up with
// one sentence, within the bounds of time, size and memory of one answer.
#include "carddav/AddressBookClient.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "tests/RunTool.h"
#include "tests/carddav/CardDavTesting.h"
#include "tests/carddav/ScriptedServer.h"

#include <QRegularExpression>
#include <memory>

namespace {

using Answer = ScriptedServer::Answer;
using namespace std::chrono_literals;

QByteArray Numbered(const char *before, qint64 index, const char *after)
{
    return before + QByteArray::number(index) + after;
}

QByteArray EtagEntry(const char *folder, qint64 index)
{
    return Numbered(folder, index, ".vcf</href><propstat><prop><getetag>\"1\"</getetag></prop>"
                                   "<status>HTTP/1.1 200 OK</status></propstat></response>");
}

// The multistatus's start, then a space each call, for ever.
Answer Trickling(std::chrono::milliseconds pause)
{
    auto started = std::make_shared<bool>(false);
    const auto pieces = [started]() -> QByteArray {
        const bool first = !*started;
        *started = true;
        return first ? Multistatus({}).chopped(int(qstrlen("</multistatus>"))) : QByteArray(" ");
    };
    return {207, {}, {}, false, pieces, pause};
}

// (A server silent too long: ScriptedFaultsTest.AServerThatNeverAnswersTimesOut.)
TEST(HostileAnswers, AnAnswerBeyondItsTimeOrSizeIsGivenUpWithOneSentence)
{
    const struct {
        const char *name;
        Answer answer;
        DavSessionOptions options;
        DavErrorKind kind;
        QString message;
    } cases[] = {
        // Never silent for long, and never done.
        {"trickling", Trickling(50ms), {2s, 4s, 512 * 1024 * 1024, {}}, DavErrorKind::Timeout,
         QStringLiteral("The server's answer did not end within 4 seconds; trying again later may help.")},
        {"endless", StreamedMultistatus({}, [](qint64 i) { return EtagEntry("<response><href>/book/c", i); }, -1),
         {60s, 60s, 4 * 1024 * 1024, {}}, DavErrorKind::AnswerTooLarge,
         QStringLiteral("The server's answer is larger than 4 MB, more than Pelmora reads of one answer.")},
    };
    for (const auto &c : cases) {
        ScriptedServer server;
        server.On("PROPFIND", "/book/", c.answer);
        DavSession session({}, c.options);
        AddressBookClient book(session, server.Url("/book/"));
        const DavError error = ErrorOf([&] { book.List(); });
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        EXPECT_EQ(error.message(), c.message) << c.name;
    }
}

TEST(HostileAnswers, AListingOfMoreCardsThanTheBoundIsGivenUp)
{
    ScriptedServer server;
    server.On("PROPFIND", "/book/", StreamedMultistatus({}, [](qint64 i) {
        return i <= AddressBookClient::MaxEntries ? EtagEntry("<response><href>/book/c", i) : QByteArray();
    }, -1));
    DavSession session({});
    AddressBookClient book(session, server.Url("/book/"));
    const DavError error = ErrorOf([&] { book.List(); });
    EXPECT_EQ(error.kind(), DavErrorKind::AnswerTooLarge);
    EXPECT_EQ(error.message(),
              QStringLiteral("The server lists more than 100,000 cards in the address book, more than Pelmora synchronizes."));
}

// Entries outside the address book, or not asked for, may be countless: they are counted,
// and only the first few kept to be shown.
TEST(HostileAnswers, StrayEntriesAreCountedAndOnlyAFewKept)
{
    constexpr qint64 Strays = 1000;
    ScriptedServer server;
    const QByteArray card = "<response><href>/book/asked.vcf</href><propstat><prop><getetag>\"1\"</getetag>"
                            "<C:address-data>BEGIN:VCARD\nEND:VCARD\n</C:address-data></prop>"
                            "<status>HTTP/1.1 200 OK</status></propstat></response>";
    // A streamed answer is sent once: each request gets its own.
    server.On("REPORT", "/book/", [&](const ScriptedServer::Request &) {
        return StreamedMultistatus(card, [](qint64 i) {
            if (i == Strays)
                return QByteArray();
            return EtagEntry(i % 2 ? "<response><href>/elsewhere/c" : "<response><href>/book/other", i);
        }, -1);
    });
    DavSession session({});
    AddressBookClient book(session, server.Url("/book/"));

    const Changes changes = book.ChangesSince(QString());
    EXPECT_EQ(changes.stray.count, Strays / 2);
    ASSERT_EQ(changes.stray.examples.size(), StrayEntries::MaxExamples);
    EXPECT_EQ(changes.stray.examples.first().href, QStringLiteral("/elsewhere/c1.vcf"));
    EXPECT_EQ(changes.stray.examples.first().reason, QStringLiteral("it lies outside the address book"));
    EXPECT_TRUE(changes.skipped.isEmpty());

    qsizetype received = 0;
    const FetchResult fetched = book.Fetch({server.Url("/book/asked.vcf")}, [&](const FetchedCard &) { ++received; });
    EXPECT_EQ(received, 1);
    EXPECT_EQ(fetched.stray.count, Strays);
    ASSERT_EQ(fetched.stray.examples.size(), StrayEntries::MaxExamples);
    EXPECT_EQ(fetched.stray.examples.first().reason, QStringLiteral("it was not asked for"));
    EXPECT_TRUE(fetched.skipped.isEmpty());
}

// A card named under many hrefs of one response is handed over for each, all sharing one
// copy of its data.
TEST(HostileAnswers, ACardNamedUnderManyHrefsIsHeldOnce)
{
    constexpr int Hrefs = 250;
    ScriptedServer server;
    QList<QUrl> asked;
    QByteArray hrefs;
    for (int i = 0; i < Hrefs; ++i) {
        asked << server.Url(Numbered("/book/c", i, ".vcf"));
        hrefs += Numbered("<href>/book/c", i, ".vcf</href>");
    }
    const QByteArray vcard = "BEGIN:VCARD\nNOTE:" + QByteArray(1024 * 1024, 'n') + "\nEND:VCARD\n";
    server.On("REPORT", "/book/",
              Answer{207, Multistatus("<response>" + hrefs + "<propstat><prop><C:address-data>" + vcard
                                      + "</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"),
                     {}, false, {}});
    DavSession session({});
    AddressBookClient book(session, server.Url("/book/"));
    QList<FetchedCard> cards;
    book.Fetch(asked, [&](const FetchedCard &card) { cards.append(card); });
    ASSERT_EQ(cards.size(), Hrefs);
    for (const FetchedCard &card : cards) {
        EXPECT_EQ(card.data, vcard);
        EXPECT_EQ(card.data.constData(), cards.first().data.constData()) << card.href.toString().toStdString();
    }
}

TEST(HostileAnswers, AHomeOfMoreAddressBooksThanTheBoundIsGivenUp)
{
    ScriptedServer server;
    server.On("PROPFIND", "/start/",
              Answer{207, Multistatus("<response><href>/start/</href><propstat><prop><C:addressbook-home-set><href>/home/"
                                      "</href></C:addressbook-home-set></prop><status>HTTP/1.1 200 OK</status></propstat>"
                                      "</response>"),
                     {}, false, {}});
    server.On("PROPFIND", "/home/", StreamedMultistatus({}, [](qint64 i) {
        return i > 500 ? QByteArray() : Numbered("<response><href>/home/b", i, "/</href><propstat><prop><resourcetype><collection/><C:addressbook/>"
                                                      "</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response>");
    }, -1));
    DavSession session({});
    const DavError error = ErrorOf([&] { DiscoverAddressBooks(session, server.Url("/start/")); });
    EXPECT_EQ(error.kind(), DavErrorKind::AnswerTooLarge);
    EXPECT_EQ(error.message(), QStringLiteral("The server lists more than 500 address books."));
}

// A response that goes on past its bound keeps its first href and nothing else, and the
// answer is read on: whether it goes on in hrefs or in elements inside a property.
TEST(HostileAnswers, AResponseBeyondItsBoundIsUnreadableAndTheNextIsRead)
{
    const struct {
        const char *name;
        QByteArray open;
        QByteArray part;
        QByteArray close;
    } cases[] = {
        {"hrefs", "", "<href>/b/more.vcf</href>", "<propstat><prop><getetag>1</getetag></prop><status>HTTP/1.1 200 OK</status></propstat>"},
        {"elements", "<propstat><prop><resourcetype>", "<C:addressbook kind=\"a\"/>",
         "</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>"},
    };
    for (const auto &c : cases) {
        QStringList seen;
        MultistatusReader reader([&](const DavResponse &response) {
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(response.hrefs.size() == 1 ? response.hrefs.first() : QStringLiteral("hrefs: %1").arg(response.hrefs.size()))
                        .arg(response.properties.size())
                        .arg(response.Found(DavNs, u"getetag") ? 1 : 0)
                        .arg(response.unreadable);
        });
        reader.Add("<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><response><href>/b/big.vcf</href>"
                   + c.open);
        QByteArray piece;
        while (piece.size() < 1024 * 1024)
            piece += c.part;
        for (qsizetype added = 0; added <= MultistatusReader::MaxResponseChars; added += piece.size())
            reader.Add(piece);
        reader.Add(c.close + "</response><response><href>/b/small.vcf</href><propstat><prop><getetag>2</getetag></prop>"
                             "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
        reader.Finish();
        EXPECT_EQ(seen, QStringList({QStringLiteral("/b/big.vcf 0 0 it holds more than %1 characters")
                                         .arg(MultistatusReader::MaxResponseChars),
                                     QStringLiteral("/b/small.vcf 1 1 ")}))
            << c.name;
    }
}

// Each hostile answer, read by a process of its own that tells how far its peak memory
// rose, stays far below the 200 MB a sync may take beside the program's own: nothing of
// it is kept whole, nor a part for each of its entries. (dav-answer-peak run by hand
// measures answers of a gigabyte.)
TEST(HostileAnswers, ThePeakMemoryOfReadingAnyAnswerStaysBounded)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's own memory (its quarantine, its shadow) hides the reader's";
#endif
    const QStringList cases[] = {
        {QStringLiteral("endless"), QStringLiteral("0"), QStringLiteral("32")},
        {QStringLiteral("outside"), QStringLiteral("24")},
        {QStringLiteral("discovery"), QStringLiteral("48")},
        {QStringLiteral("listing"), QStringLiteral("32")},
        {QStringLiteral("shared"), QStringLiteral("12")},
    };
    for (const QStringList &arguments : cases) {
        const ToolRun run = RunTool(QStringLiteral(DAV_ANSWER_PEAK), arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QRegularExpressionMatch rise = QRegularExpression(QStringLiteral("peak rise: (\\d+) MB")).match(run.output);
        ASSERT_TRUE(rise.hasMatch()) << run.output.toStdString();
        EXPECT_LT(rise.captured(1).toInt(), 200) << run.output.toStdString();
    }
}

} // namespace
