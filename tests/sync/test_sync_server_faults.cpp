// Whatever the server does wrong mid-sync, the sync says so in one sentence, leaves the
// contacts and its state consistent, and the next sync finishes the work: a table of
// faults made by a proxy in front of a real Radicale, each at one request of the sync.
#include "tests/sync/FaultProxy.h"
#include "tests/sync/SyncFixture.h"

#include "carddav/DavError.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

using Answer = FaultProxy::Answer;
using Request = ScriptedServer::Request;
using Server = std::function<Answer()>;

constexpr int Always = 1000;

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
    const char *method;
    int nth; // of the requests with that method: REPORT 1 asks for the changes, 2 fetches them, 3 reads back what was sent
    std::function<FaultProxy::Fault()> fault;
    int times; // how many requests from the nth on meet it
    // The error's sentence; without one, the summary holds `line` and the sync ends.
    const char *error;
    const char *line;
};

void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.name;
}

const char *const UsualSummary = "Sent 3, received 2, deleted 2.";

// Both sides have changed since the first sync: here a contact edited, one deleted, two
// added; on the phone the same.
class ServerFaultsTest : public SyncFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        if (IsSkipped())
            return;
        options.timeout = std::chrono::milliseconds(1000);
        SyncState(module->connectionName())
            .SetAccount({proxy.Url(radicale.Root()), QStringLiteral("alice"), proxy.Url(book), QString(),
                         QStringLiteral("3.0"), true});
        folder.Insert({Contact(QStringLiteral("here-1"), QStringLiteral("Here 1")),
                       Contact(QStringLiteral("here-2"), QStringLiteral("Here 2")),
                       Contact(QStringLiteral("here-3"), QStringLiteral("Here 3"))});
        for (int i = 1; i <= 3; ++i)
            PutPhoneCard(i, "");
        ASSERT_EQ(Sync().Text(), QStringLiteral("Sent 3, received 3, deleted 0."));

        folder.Exec(QStringLiteral("update contacts set biz1='030 77' where contactname='Here 1'"));
        folder.Exec(QStringLiteral("delete from contacts where contactname='Here 2'"));
        folder.Insert({Contact(QStringLiteral("here-4"), QStringLiteral("Here 4")),
                       Contact(QStringLiteral("here-5"), QStringLiteral("Here 5"))});
        PutPhoneCard(1, "EMAIL:phone1@example.org\r\n");
        Curl("DELETE", CardAt(QStringLiteral("phone-2.vcf")), Login);
        PutPhoneCard(4, "");
    }

    void PutPhoneCard(int i, const char *extra)
    {
        PutElsewhere(QStringLiteral("phone-%1.vcf").arg(i),
                     QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-%1\r\nFN:Phone %1\r\nN:Phone %1;;;;\r\n%2END:VCARD\r\n")
                         .arg(i)
                         .arg(QLatin1String(extra))
                         .toUtf8());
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

    QStringList NamesHere() const
    {
        QStringList names;
        for (const Row &row : folder.Rows())
            names << row.value(QStringLiteral("contactname"));
        names.sort();
        return names;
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

    FaultProxy proxy{radicale.Root()};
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
    proxy.FailOn(c.method, c.nth, c.fault(), c.times);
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
    const QStringList before = NamesHere();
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
    EXPECT_EQ(NamesHere(), after);
    EXPECT_EQ(NamesOnServer(), after);
    EXPECT_TRUE(GetElsewhere(CardAt(QStringLiteral("here-1.vcf"))).contains("030 77"));
    EXPECT_EQ(RowNamed(QStringLiteral("Phone 1")).value(QStringLiteral("email1")), QStringLiteral("phone1@example.org"));
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultsTest,
    ::testing::Values(
        // Xandikos answers 500 for a token it forgot: once, the book is listed in full.
        FaultCase{"ChangesFailOnce", "REPORT", 1, [] { return Status(500); }, 1, nullptr, UsualSummary},
        FaultCase{"ChangesFail", "REPORT", 1, [] { return Status(500); }, 2,
                  "The server failed with an error of its own (500 Scripted).", nullptr},
        FaultCase{"AddressBookGone", "REPORT", 1, [] { return Status(404); }, 1,
                  "The address book at %1 is no longer on the server; choose it again with Server Account in the File menu.",
                  nullptr},
        FaultCase{"RedirectLoop", "REPORT", 1, [] { return RedirectToItself(); }, Always,
                  "The server sent the request on more than 5 times.", nullptr},
        FaultCase{"ChangesNotXml", "REPORT", 1, [] { return Body("Service temporarily moved"); }, 1,
                  "The server's answer is no XML that can be read", nullptr},
        FaultCase{"ChangesNotMultistatus", "REPORT", 1, [] { return Body("<html><body>Log in</body></html>"); }, 1,
                  "The server's answer is no list of WebDAV results (it is a <html>).", nullptr},
        FaultCase{"CardsCutShort", "REPORT", 2, [] { return CutShort(); }, 1, "The connection to 127.0.0.1 broke off",
                  nullptr},
        FaultCase{"CardsNotXml", "REPORT", 2, [] { return Body("<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response>"); },
                  1, "The server's answer is no XML that can be read", nullptr},
        FaultCase{"WriteForbidden", "PUT", 2, [] { return Status(403); }, 1, "The server refused access to ", nullptr},
        FaultCase{"UidHeldElsewhere", "PUT", 2,
                  [] {
                      return Status(409, "<?xml version=\"1.0\"?><error xmlns=\"DAV:\"><no-uid-conflict "
                                         "xmlns=\"urn:ietf:params:xml:ns:carddav\"/></error>");
                  },
                  1, nullptr, " was not synchronized: another card on the server has the same UID."},
        FaultCase{"WriteConflict", "PUT", 2, [] { return Status(409); }, 1, nullptr,
                  " was not synchronized: the server refused its card as a conflict."},
        FaultCase{"ChangedMeanwhile", "PUT", 2, [] { return Status(412); }, 1, nullptr, UsualSummary},
        FaultCase{"CardTooLarge", "PUT", 2, [] { return Status(413); }, 1, nullptr,
                  " was not synchronized: the server refused its card as too large."},
        FaultCase{"QuotaFull", "PUT", 2, [] { return Status(507); }, 1, "The server has no room left for this account.",
                  nullptr},
        FaultCase{"WriteUnavailable", "PUT", 2, [] { return Status(503); }, 1,
                  "The server failed with an error of its own (503 Scripted).", nullptr},
        FaultCase{"WriteNeverAnswered", "PUT", 2, [] { return Silence(false); }, 1,
                  "The server did not answer within 1 second.", nullptr},
        FaultCase{"WriteDoneButItsAnswerLost", "PUT", 2, [] { return Silence(true); }, 1,
                  "The server did not answer within 1 second.", nullptr},
        FaultCase{"DeleteFails", "DELETE", 1, [] { return Status(500); }, 1,
                  "The server failed with an error of its own (500 Scripted).", nullptr},
        FaultCase{"ReadingBackCutShort", "REPORT", 3, [] { return CutShort(); }, 1,
                  "The connection to 127.0.0.1 broke off", nullptr}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace
