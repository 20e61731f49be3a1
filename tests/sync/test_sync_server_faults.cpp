// Whatever the server does wrong mid-sync, the sync says so in one sentence, leaves the
// contacts and its state consistent, and the next sync finishes the work: a table of
// faults made by a proxy in front of a real Radicale, each at one request of the sync.
#include "tests/sync/FaultProxy.h"
#include "tests/sync/SyncFixture.h"

#include "carddav/DavError.h"

#include <QFile>

#include <memory>
#include <optional>
#include <utility>

namespace {

using Answer = FaultProxy::Answer;
using Request = ScriptedServer::Request;
using Server = std::function<Answer()>;

constexpr int Always = 1000;

// The requests of a sync: the changes asked for, the changed cards fetched, then written;
// last the cards written are read back (the second multiget).
FaultProxy::Target Changes(int times = 1)
{
    return {"REPORT", "sync-collection", 1, times};
}
FaultProxy::Target Fetch(int nth)
{
    return {"REPORT", "addressbook-multiget", nth, 1};
}
FaultProxy::Target Write(const char *method)
{
    return {method, {}, method == QByteArrayLiteral("PUT") ? 2 : 1, 1};
}

FaultProxy::Fault Status(int status, const QByteArray &body = {})
{
    return [=](const Request &, const Server &) {
        return Answer{status, body, {{"Content-Type", "application/xml; charset=utf-8"}}, false, {}};
    };
}

FaultProxy::Fault Body(const QByteArray &body)
{
    return Status(207, body);
}

FaultProxy::Fault RedirectToItself()
{
    return [](const Request &request, const Server &) { return Answer{301, {}, {{"Location", request.path}}, false, {}}; };
}

// The request never answered; `reached` when it reached the server first (and was done there).
FaultProxy::Fault Silence(bool reached)
{
    return [=](const Request &, const Server &server) {
        if (reached)
            server();
        return Answer{200, {}, {}, true, {}};
    };
}

// The server's answer, broken off halfway, as when the server goes away.
FaultProxy::Fault CutShort()
{
    return [](const Request &, const Server &server) {
        Answer answer = server();
        const QByteArray half = answer.body.left(answer.body.size() / 2);
        answer.headers.append({"Content-Length", QByteArray::number(answer.body.size())});
        answer.body.clear();
        // The server copies the function it is given: the state lives beside it.
        const auto given = std::make_shared<bool>(false);
        answer.pieces = [half, given] { return std::exchange(*given, true) ? QByteArray() : half; };
        return answer;
    };
}

struct FaultCase;
void PrintTo(const FaultCase &c, std::ostream *out);

struct FaultCase {
    const char *name;
    FaultProxy::Target target;
    std::function<FaultProxy::Fault()> fault;
    // The error's sentence; without one, the summary holds `line` and the sync ends.
    const char *error;
    const char *line;
};

void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.name;
}

const char *const UsualSummary = "Sent 3, received 2, deleted 2.";

// A sync through the proxy, with a short timeout.
class ProxiedSyncTest : public SyncFixture {
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        if (IsSkipped())
            return;
        SyncThrough(proxy);
    }

    void PutPhoneCard(int i, const char *extra = "")
    {
        PutElsewhere(QStringLiteral("phone-%1.vcf").arg(i),
                     QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-%1\r\nFN:Phone %1\r\nN:Phone %1;;;;\r\n%2END:VCARD\r\n")
                         .arg(i)
                         .arg(QLatin1String(extra))
                         .toUtf8());
    }

    QStringList NamesOnServer()
    {
        QStringList names;
        for (const QString &href : ServerHrefs()) {
            const QByteArray card = GetElsewhere(radicale.Root().resolved(QUrl(href)));
            const qsizetype fn = card.indexOf("\nFN:") + 4;
            names << QString::fromUtf8(card.mid(fn, card.indexOf('\n', fn) - fn)).trimmed();
        }
        names.sort();
        return names;
    }

    // Two cards of the phone synced, with or without sync-collection; then the phone adds
    // an e-mail address to the second.
    void SyncPhoneCardsThenChangeOne(bool syncCollection)
    {
        SyncState(module->connectionName())
            .SetAccount({proxy.Url(radicale.Root()), QStringLiteral("alice"), proxy.Url(book), QString(),
                         QStringLiteral("3.0"), syncCollection});
        for (int i = 1; i <= 2; ++i)
            PutPhoneCard(i);
        ASSERT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 2, deleted 0."));
        PutPhoneCard(2, "EMAIL:phone2@example.org\r\n");
    }

    FaultProxy proxy{radicale.Root()};
};

// Both sides have changed since the first sync: here a contact edited, one deleted, two
// added; on the phone the same.
class ServerFaultsTest : public ProxiedSyncTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        ProxiedSyncTest::SetUp();
        if (IsSkipped())
            return;
        folder.Insert({Contact(QStringLiteral("here-1"), QStringLiteral("Here 1")),
                       Contact(QStringLiteral("here-2"), QStringLiteral("Here 2")),
                       Contact(QStringLiteral("here-3"), QStringLiteral("Here 3"))});
        for (int i = 1; i <= 3; ++i)
            PutPhoneCard(i);
        ASSERT_EQ(Sync().Text(), QStringLiteral("Sent 3, received 3, deleted 0."));

        folder.Exec(QStringLiteral("update contacts set biz1='030 77' where contactname='Here 1'"));
        folder.Exec(QStringLiteral("delete from contacts where contactname='Here 2'"));
        folder.Insert({Contact(QStringLiteral("here-4"), QStringLiteral("Here 4")),
                       Contact(QStringLiteral("here-5"), QStringLiteral("Here 5"))});
        PutPhoneCard(1, "EMAIL:phone1@example.org\r\n");
        Curl("DELETE", CardAt(QStringLiteral("phone-2.vcf")), Login());
        PutPhoneCard(4);
    }

    // The sync's error sentence, or its summary when it ended.
    std::pair<std::optional<QString>, QString> SyncWithFault()
    {
        try {
            return {std::nullopt, Sync().Text()};
        } catch (const DavError &error) {
            return {error.message(), QString()};
        }
    }
};

bool unique(QStringList names)
{
    const qsizetype all = names.size();
    names.removeDuplicates();
    return names.size() == all;
}

TEST_P(ServerFaultsTest, SaysWhatWentWrongKeepsEverythingOnceAndTheNextSyncFinishes)
{
    const FaultCase &c = GetParam();
    proxy.FailOn(c.target, c.fault());
    const auto [error, summary] = SyncWithFault();
    if (c.error) {
        ASSERT_TRUE(error) << summary.toStdString();
        const QString sentence = QString::fromUtf8(c.error).replace(QStringLiteral("%1"), ShownUrl(proxy.Url(book)));
        EXPECT_TRUE(error->startsWith(sentence)) << error->toStdString();
    } else {
        ASSERT_FALSE(error) << error->toStdString();
        EXPECT_TRUE(summary.contains(QString::fromUtf8(c.line))) << summary.toStdString();
    }

    // Before or part-way: nothing doubled, nothing lost, the edit here still here.
    const QStringList before = SortedNames(folder);
    EXPECT_TRUE(unique(before)) << before.join(u',').toStdString();
    for (const char *kept : {"Here 1", "Here 3", "Here 4", "Here 5", "Phone 1", "Phone 3"})
        EXPECT_TRUE(before.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(RowNamed(QStringLiteral("Here 1")).value(QStringLiteral("biz1")), QStringLiteral("030 77"));
    EXPECT_TRUE(unique(NamesOnServer()));

    proxy.Heal();
    Sync();
    const QStringList after = {QStringLiteral("Here 1"),  QStringLiteral("Here 3"),  QStringLiteral("Here 4"),
                               QStringLiteral("Here 5"),  QStringLiteral("Phone 1"), QStringLiteral("Phone 3"),
                               QStringLiteral("Phone 4")};
    EXPECT_EQ(SortedNames(folder), after);
    EXPECT_EQ(NamesOnServer(), after);
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("here-1.vcf"))).contains("030 77"));
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 1")).value(QStringLiteral("email1")), QStringLiteral("phone1@example.org"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultsTest,
    ::testing::Values(
        // Xandikos answers 500 for a token it forgot: once, the book is listed in full.
        FaultCase{"ChangesFailOnce", Changes(), [] { return Status(500); }, nullptr, UsualSummary},
        FaultCase{"ChangesFail", Changes(2), [] { return Status(500); },
                  "The server failed with an error of its own (500 Scripted).", nullptr},
        FaultCase{"AddressBookGone", Changes(), [] { return Status(404); },
                  "The address book at %1 is no longer on the server; choose it again with Server Account in the File menu.",
                  nullptr},
        FaultCase{"RedirectLoop", Changes(Always), [] { return RedirectToItself(); },
                  "The server sent the request on more than 5 times.", nullptr},
        FaultCase{"ChangesNotXml", Changes(), [] { return Body("Service temporarily moved"); },
                  "The server's answer is no XML that can be read", nullptr},
        FaultCase{"ChangesNotMultistatus", Changes(), [] { return Body("<html><body>Log in</body></html>"); },
                  "The server's answer is no list of WebDAV results (it is a <html>).", nullptr},
        FaultCase{"CardsCutShort", Fetch(1), [] { return CutShort(); }, "The connection to 127.0.0.1 broke off",
                  nullptr},
        FaultCase{"CardsNotXml", Fetch(1), [] { return Body("<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response>"); },
                  "The server's answer is no XML that can be read", nullptr},
        FaultCase{"WriteForbidden", Write("PUT"), [] { return Status(403); }, "The server refused access to ", nullptr},
        FaultCase{"UidHeldElsewhere", Write("PUT"),
                  [] {
                      return Status(409, "<?xml version=\"1.0\"?><error xmlns=\"DAV:\"><no-uid-conflict "
                                         "xmlns=\"urn:ietf:params:xml:ns:carddav\"/></error>");
                  },
                  nullptr, " was not synchronized: another card on the server has the same UID."},
        FaultCase{"UidHeldOutsideTheBook", Write("PUT"),
                  [] {
                      return Status(409, "<?xml version=\"1.0\"?><error xmlns=\"DAV:\"><no-uid-conflict "
                                         "xmlns=\"urn:ietf:params:xml:ns:carddav\"><href>http://elsewhere.example/a.vcf"
                                         "</href></no-uid-conflict></error>");
                  },
                  nullptr, " was not synchronized: another card on the server has the same UID."},
        FaultCase{"WriteConflict", Write("PUT"), [] { return Status(409); }, nullptr,
                  " was not synchronized: the server refused its card as a conflict."},
        FaultCase{"ChangedMeanwhile", Write("PUT"), [] { return Status(412); }, nullptr, UsualSummary},
        FaultCase{"CardTooLarge", Write("PUT"), [] { return Status(413); }, nullptr,
                  " was not synchronized: the server refused its card as too large."},
        FaultCase{"QuotaFull", Write("PUT"), [] { return Status(507); }, "The server has no room left for this account.",
                  nullptr},
        FaultCase{"WriteUnavailable", Write("PUT"), [] { return Status(503); },
                  "The server failed with an error of its own (503 Scripted).", nullptr},
        FaultCase{"WriteNeverAnswered", Write("PUT"), [] { return Silence(false); },
                  "The server did not answer within 1 second; trying again later may help.", nullptr},
        FaultCase{"WriteDoneButItsAnswerLost", Write("PUT"), [] { return Silence(true); },
                  "The server did not answer within 1 second; trying again later may help.", nullptr},
        FaultCase{"DeleteFails", Write("DELETE"), [] { return Status(500); },
                  "The server failed with an error of its own (500 Scripted).", nullptr},
        FaultCase{"ReadingBackCutShort", Fetch(2), [] { return CutShort(); },
                  "The connection to 127.0.0.1 broke off", nullptr}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The server's answer with the card of this UID cut short (its END line gone).
FaultProxy::Fault Damaged(const QByteArray &uid)
{
    return [=](const Request &, const Server &server) {
        Answer answer = server();
        const qsizetype end = answer.body.indexOf("END:VCARD", answer.body.indexOf("UID:" + uid));
        answer.body.remove(end, qstrlen("END:VCARD"));
        return answer;
    };
}

// The server's answer with a byte-order mark before each card, as a server that stores cards
// as they came sends one that a program wrote with it.
FaultProxy::Fault WithByteOrderMarks()
{
    return [](const Request &, const Server &server) {
        Answer answer = server();
        answer.body.replace("BEGIN:VCARD", "\xEF\xBB\xBF" "BEGIN:VCARD");
        return answer;
    };
}

// The server's answer with a note of `megabytes` put into the card of this UID, sent as it
// is made, so that the proxy holds none of it.
FaultProxy::Fault Inflated(const QByteArray &uid, int megabytes)
{
    return [=](const Request &, const Server &server) {
        Answer answer = server();
        const qsizetype at = answer.body.indexOf("END:VCARD", answer.body.indexOf("UID:" + uid));
        const QByteArray head = answer.body.left(at) + "NOTE:";
        const QByteArray tail = '\n' + answer.body.mid(at);
        answer.body.clear();
        const auto sent = std::make_shared<int>(-1);
        answer.pieces = [=] {
            const int piece = (*sent)++;
            if (piece < 0)
                return head;
            if (piece < megabytes)
                return QByteArray(1024 * 1024, 'n');
            return piece == megabytes ? tail : QByteArray();
        };
        return answer;
    };
}

// How much more memory the process held at its peak since this was made.
class PeakMemory {
public:
    PeakMemory()
        : m_before(megabytes("VmRSS:"))
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak
    }
    qint64 GrownMegabytes() const { return megabytes("VmHWM:") - m_before; }

private:
    static qint64 megabytes(const char *field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
        }
        return -1;
    }

    qint64 m_before;
};

TEST_F(ProxiedSyncTest, ACardThatCannotBeReadIsCountedTheOthersAreTakenAndTheNextSyncAsksAgain)
{
    for (int i = 1; i <= 3; ++i)
        PutPhoneCard(i);
    proxy.FailOn(Fetch(1), Damaged("phone-2"));
    EXPECT_EQ(Sync().Text(),
              QStringLiteral("Sent 0, received 2, deleted 0.\n1 card on the server could not be read and was left out."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Phone 1"), QStringLiteral("Phone 3")}));

    proxy.Heal();
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Phone 1"), QStringLiteral("Phone 2"), QStringLiteral("Phone 3")}));
}

// A card the server keeps handing over damaged is told once for each version of it and
// holds no sync back; it is asked for by name until it reads.
TEST_F(ProxiedSyncTest, ACardThatNeverReadsIsToldOnceAVersionAndTakenOnceItReads)
{
    for (int i = 1; i <= 3; ++i)
        PutPhoneCard(i);
    proxy.FailOn({"REPORT", "addressbook-multiget", 1, Always}, Damaged("phone-2"));
    const QString told = QStringLiteral("Sent 0, received %1, deleted 0.\n1 card on the server could not be read and was left out.");
    EXPECT_EQ(Sync().Text(), told.arg(2));
    const QString reached = SyncState(module->connectionName()).Account().token;
    EXPECT_FALSE(reached.isEmpty());
    PutPhoneCard(4);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_NE(SyncState(module->connectionName()).Account().token, reached);
    PutPhoneCard(2, "EMAIL:phone2@example.org\r\n");
    EXPECT_EQ(Sync().Text(), told.arg(0));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));

    proxy.Heal();
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 2")).value(QStringLiteral("email1")), QStringLiteral("phone2@example.org"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// A card remembered as unreadable is no sign of life of a server that was wiped since.
TEST_F(ProxiedSyncTest, AServerWipedBesideACardRememberedAsUnreadableIsStillAskedAbout)
{
    for (int i = 1; i <= 3; ++i)
        PutPhoneCard(i);
    proxy.FailOn(Fetch(1), Damaged("phone-2"));
    Sync();
    for (int i = 1; i <= 3; ++i)
        Curl("DELETE", CardAt(QStringLiteral("phone-%1.vcf").arg(i)), Login());
    int asked = 0;
    EXPECT_TRUE(Sync({{}, [&](int synced) { asked = synced; return false; }, {}}).declined);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Phone 1"), QStringLiteral("Phone 3")}));
}

TEST_F(ProxiedSyncTest, AnAnswerOfManyMegabytesIsReadAsItComesInBoundedMemory)
{
    constexpr int Megabytes = 256;
    for (int i = 1; i <= 3; ++i)
        PutPhoneCard(i);
    proxy.FailOn(Fetch(1), Inflated("phone-2", Megabytes));
    const PeakMemory peak;
    EXPECT_EQ(Sync().Text(),
              QStringLiteral("Sent 0, received 2, deleted 0.\n1 card on the server could not be read and was left out."));
#if !defined(__SANITIZE_ADDRESS__) // its allocator keeps what is freed for a while
    // The card's value is read up to the bound and no further; the answer is never held whole.
    EXPECT_LT(peak.GrownMegabytes(), Megabytes / 2);
#endif
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Phone 1"), QStringLiteral("Phone 3")}));
}


// The server's answer with the entry of this card replaced by `entry`, where "%1" stands
// for the card's href as the server wrote it.
FaultProxy::Fault EntryReplaced(const QByteArray &card, const QByteArray &entry)
{
    return [=](const Request &, const Server &server) {
        Answer answer = server();
        const qsizetype at = answer.body.indexOf(card);
        const qsizetype begin = answer.body.lastIndexOf("<response>", at);
        const qsizetype end = answer.body.indexOf("</response>", at) + qstrlen("</response>");
        const qsizetype hrefBegin = answer.body.indexOf("<href>", begin) + qstrlen("<href>");
        const QByteArray href = answer.body.mid(hrefBegin, answer.body.indexOf("</href>", hrefBegin) - hrefBegin);
        answer.body.replace(begin, end - begin, QByteArray(entry).replace("%1", href));
        return answer;
    };
}

struct SkippedEntryCase {
    const char *name;
    bool syncCollection;
    FaultProxy::Target target;
    const char *entry;
};

void PrintTo(const SkippedEntryCase &c, std::ostream *out)
{
    *out << c.name;
}

// A card the server names in a way Pelmora does not take is still on the server: it is
// neither deleted here nor passed over for good, and the next sync asks for it again.
class SkippedEntryTest : public ProxiedSyncTest, public ::testing::WithParamInterface<SkippedEntryCase> {};

TEST_P(SkippedEntryTest, IsNeitherDeletedHereNorPassedOverAndTheNextSyncTakesIt)
{
    const SkippedEntryCase &c = GetParam();
    SyncPhoneCardsThenChangeOne(c.syncCollection);
    PutPhoneCard(3);

    proxy.FailOn(c.target, EntryReplaced("phone-2.vcf", c.entry));
    EXPECT_EQ(Sync().Text(),
              QStringLiteral("Sent 0, received 1, deleted 0.\n1 card on the server could not be read and was left out."));
    const QStringList all = {QStringLiteral("Phone 1"), QStringLiteral("Phone 2"), QStringLiteral("Phone 3")};
    EXPECT_EQ(SortedNames(folder), all);

    proxy.Heal();
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(SortedNames(folder), all);
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 2")).value(QStringLiteral("email1")), QStringLiteral("phone2@example.org"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SkippedEntryTest,
    ::testing::Values(
        SkippedEntryCase{"ListedAsNoVCard", false, {"PROPFIND", "getcontenttype", 1, 1},
                         "<response><href>%1</href><propstat><prop><getetag>\"7\"</getetag>"
                         "<getcontenttype>text/directory</getcontenttype><resourcetype/></prop>"
                         "<status>HTTP/1.1 200 OK</status></propstat></response>"},
        SkippedEntryCase{"ChangeWithAFailedStatus", true, Changes(),
                         "<response><href>%1</href><status>HTTP/1.1 500 Internal Server Error</status></response>"},
        SkippedEntryCase{"LeftOutOfTheCardsAskedFor", true, Fetch(1), ""}),
    [](const ::testing::TestParamInfo<SkippedEntryCase> &info) { return std::string(info.param.name); });

// An edit here goes into the card the reader read, every property of it kept, not into a
// card of the edited field alone.
TEST_F(ProxiedSyncTest, AnEditHereGoesIntoACardThatStartsWithAByteOrderMarkWithAllItHeld)
{
    PutPhoneCard(1, "ORG:Acme Ltd\r\nTEL;TYPE=CELL:+49 170 1\r\nX-PHONE-RINGTONE:bells\r\n");
    proxy.FailOn(Fetch(1), WithByteOrderMarks());
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    proxy.Heal();
    folder.Exec(QStringLiteral("update contacts set home2='+49 170 2'"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 1, received 0, deleted 0."));
    const QByteArray stored = GetElsewhere(CardAt(QStringLiteral("phone-1.vcf")));
    for (const char *kept : {"FN:Phone 1", "ORG:Acme Ltd", "X-PHONE-RINGTONE:bells", "TEL;TYPE=CELL:+49 170 2"})
        EXPECT_TRUE(stored.contains(kept)) << kept << "\n" << stored.toStdString();
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 1")).value(QStringLiteral("home2")), QStringLiteral("+49 170 2"));
}

// The server's answer with the ETag of this card's entry taken out.
FaultProxy::Fault WithoutEtag(const QByteArray &card)
{
    return [=](const Request &, const Server &server) {
        Answer answer = server();
        const qsizetype at = answer.body.indexOf(card);
        const qsizetype begin = answer.body.indexOf("<getetag>", at);
        const qsizetype end = answer.body.indexOf("</getetag>", begin) + qstrlen("</getetag>");
        answer.body.remove(begin, end - begin);
        return answer;
    };
}

// A card whose entry carries no version cannot be known unchanged: it is fetched and compared.
class UnversionedEntryTest : public ProxiedSyncTest, public ::testing::WithParamInterface<SkippedEntryCase> {};

TEST_P(UnversionedEntryTest, IsFetchedAndItsChangeTaken)
{
    const SkippedEntryCase &c = GetParam();
    SyncPhoneCardsThenChangeOne(c.syncCollection);

    proxy.FailOn(c.target, WithoutEtag("phone-2.vcf"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 2")).value(QStringLiteral("email1")), QStringLiteral("phone2@example.org"));
    proxy.Heal();
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnversionedEntryTest,
    ::testing::Values(SkippedEntryCase{"Listed", false, {"PROPFIND", "getcontenttype", 1, 1}, nullptr},
                      SkippedEntryCase{"Changed", true, Changes(), nullptr}),
    [](const ::testing::TestParamInfo<SkippedEntryCase> &info) { return std::string(info.param.name); });

// Every answer of changes names a card outside the address book, as a server that keeps
// its cards elsewhere would: it is told once, and the sync goes on from the token it reached.
TEST_F(ProxiedSyncTest, AnEntryOutsideTheAddressBookIsToldOnceAndHoldsNoSyncBack)
{
    PutPhoneCard(1);
    proxy.FailOn(Changes(Always), [](const Request &, const Server &server) {
        Answer answer = server();
        answer.body.replace("</multistatus>", "<response><href>http://elsewhere.example/a.vcf</href><propstat><prop>"
                                              "<getetag>\"1\"</getetag></prop><status>HTTP/1.1 200 OK</status>"
                                              "</propstat></response></multistatus>");
        return answer;
    });
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0.\n"
                                            "1 card the server named lies outside the address book and was left out."));
    const QString reached = SyncState(module->connectionName()).Account().token;
    EXPECT_FALSE(reached.isEmpty());
    PutPhoneCard(2);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 1, deleted 0."));
    EXPECT_NE(SyncState(module->connectionName()).Account().token, reached);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
    EXPECT_EQ(SortedNames(folder), QStringList({QStringLiteral("Phone 1"), QStringLiteral("Phone 2")}));
}

} // namespace
