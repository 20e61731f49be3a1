// Rounds of random changes on both sides of a real Radicale, each round's sync meeting a
// faulty answer or killed part-way now and then; after a couple of clean syncs both sides
// hold the same contacts and no value either side wrote last is lost. A fixed seed runs in
// the suite; PELMORA_SYNC_SEED=N (and PELMORA_SYNC_ROUNDS=N) runs another.
#include "tests/sync/FaultProxy.h"
#include "tests/sync/SyncFixture.h"
#include "tests/sync/SyncRoundsModel.h"

#include "carddav/DavError.h"

#include <QUuid>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Side = SyncRoundsModel::Side;
using Copies = QMap<QString, ContactValues>;

constexpr unsigned SuiteSeed = 20261213;
constexpr int SuiteRounds = 16;
constexpr int RoundsBetweenSettling = 8;

const QString Key = QLatin1String(KeyColumn);
const QString Name = QStringLiteral("contactname");
const QString Notes = QLatin1String(NotesField.column);

unsigned FromEnvironment(const char *name, unsigned otherwise)
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : otherwise;
}

// A card on the server as another device reads it.
struct DeviceCard {
    QUrl url;
    QByteArray etag;
    ContactValues fields; // the twelve fields and, as the key, the card's UID
};

class SyncRoundsTest : public SyncFixture {
protected:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }
    // A value no other write has, and no prefix of another: "r3h12."
    QString NewValue(Side side)
    {
        return QStringLiteral("r%1%2%3.").arg(round).arg(QChar(side == Side::Here ? u'h' : u's')).arg(++written);
    }
    QString AnyColumn()
    {
        return QLatin1String(ContactFields[1 + size_t(Pick(int(std::size(ContactFields)) - 1))].column);
    }
    void Step(const QString &text) { steps << QStringLiteral("round %1: %2").arg(round).arg(text); }
    std::string Story() const
    {
        return QStringLiteral("seed %1\n%2").arg(seed).arg(steps.join(u'\n')).toStdString();
    }

    Copies HereNow();
    void ChangeHere();
    void WriteHere(const QString &name, const ContactValues &copy, const QString &column, const QString &value);
    void AddHere();
    QList<QUrl> CardUrls();
    DeviceCard FetchCard(const QUrl &url);
    Copies ServerNow();
    void ChangeServer();
    void WriteOnServer(const DeviceCard &card, const QString &column, const QString &value);
    void ChangeBoth();
    void AddOnServer();
    void PutCard(const DeviceCard &card, const QString &column, const QString &value);
    void SyncRound();
    void SyncAndConfirm(const char *how);
    void SyncKilled();
    void SettleAndCheck();

    unsigned seed = FromEnvironment("PELMORA_SYNC_SEED", SuiteSeed);
    std::mt19937 rng{seed};
    FaultProxy proxy{radicale.Root()};
    SyncRoundsModel model;
    QStringList steps;
    int round = 0;
    int written = 0;
};

Copies SyncRoundsTest::HereNow()
{
    Copies copies;
    for (const Row &row : folder.Rows()) {
        ContactValues values;
        for (auto field = row.cbegin(); field != row.cend(); ++field)
            values.insert(field.key(), field.value());
        if (copies.contains(row.value(Name)))
            ADD_FAILURE() << row.value(Name).toStdString() << " twice here\n" << Story();
        copies.insert(row.value(Name), values);
    }
    return copies;
}

// Another program changes the file: a field set or emptied, a line added to the notes, a
// contact added or deleted.
void SyncRoundsTest::ChangeHere()
{
    const Copies here = HereNow();
    const int what = here.isEmpty() ? 0 : Pick(10);
    if (what < 2)
        return AddHere();
    const QString name = here.keys().at(Pick(int(here.size())));
    const ContactValues copy = here.value(name);
    if (what == 2) {
        Step(QStringLiteral("here %1 is deleted").arg(name));
        folder.Exec(QStringLiteral("delete from contacts where pkcontact='%1'").arg(copy.value(Key)));
        return model.Deleted(Side::Here, name, copy);
    }
    const QString column = what == 3 ? Notes : AnyColumn();
    const bool empty = what == 4 && !copy.value(column).isEmpty() && column != Notes;
    WriteHere(name, copy, column, empty ? QString() : NewValue(Side::Here));
}

// A value set, or for the notes a line added.
void SyncRoundsTest::WriteHere(const QString &name, const ContactValues &copy, const QString &column, const QString &value)
{
    const QString stored = column == Notes && !copy.value(Notes).isEmpty() ? copy.value(Notes) + QStringLiteral("\r\n") + value : value;
    Step(QStringLiteral("here %1's %2 = '%3'").arg(name, column, stored));
    folder.Exec(QStringLiteral("update contacts set %1='%2' where pkcontact='%3'").arg(column, stored, copy.value(Key)));
    model.Wrote(Side::Here, name, column, value, copy);
}

// Now and then under an id of 0 or below, as another program may store it.
void SyncRoundsTest::AddHere()
{
    const QString name = QStringLiteral("H%1").arg(++written);
    ContactValues fields{{Key, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}, {Name, name}};
    for (int i = 0; i < 2; ++i)
        fields.insert(AnyColumn(), NewValue(Side::Here));
    const bool belowOne = Pick(3) == 0;
    QStringList columns;
    QStringList values;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        columns << field.key();
        values << QLatin1Char('\'') + field.value() + QLatin1Char('\'');
    }
    if (belowOne) {
        columns << QStringLiteral("rowid");
        values << QStringLiteral("(select min(0, ifnull(min(rowid), 0)) - 1 from contacts)");
    }
    Step(QStringLiteral("here %1 is added%2: %3").arg(name, belowOne ? QStringLiteral(" under an id below 1") : QString(),
                                                       values.join(u',')));
    folder.Exec(QStringLiteral("insert into contacts (%1) values (%2)").arg(columns.join(u','), values.join(u',')));
    model.Added(Side::Here, name, fields);
}

QList<QUrl> SyncRoundsTest::CardUrls()
{
    QList<QUrl> urls;
    for (const QString &href : ServerHrefs())
        urls << radicale.Root().resolved(QUrl(href));
    return urls;
}

DeviceCard SyncRoundsTest::FetchCard(const QUrl &url)
{
    const CurlResult got = Curl("GET", url, Login());
    const CardView view = ViewCard(got.body);
    DeviceCard card{url, got.etag, view.row};
    card.fields.insert(Key, view.uid);
    return card;
}

Copies SyncRoundsTest::ServerNow()
{
    Copies copies;
    for (const QUrl &url : CardUrls()) {
        const DeviceCard card = FetchCard(url);
        const QString name = card.fields.value(Name);
        if (copies.contains(name))
            ADD_FAILURE() << name.toStdString() << " twice on the server\n" << Story();
        copies.insert(name, card.fields);
    }
    return copies;
}

// Another device changes the book: a card's field set or emptied, a line added to its note,
// a card added or deleted.
void SyncRoundsTest::ChangeServer()
{
    const QList<QUrl> urls = CardUrls();
    const int what = urls.isEmpty() ? 0 : Pick(10);
    if (what < 2)
        return AddOnServer();
    const DeviceCard card = FetchCard(urls.at(Pick(int(urls.size()))));
    const QString name = card.fields.value(Name);
    if (what == 2) {
        Step(QStringLiteral("on the server %1 is deleted").arg(name));
        EXPECT_EQ(Curl("DELETE", card.url, Login(), {}, {QStringLiteral("If-Match: ") + QString::fromUtf8(card.etag)}).status / 100, 2);
        return model.Deleted(Side::Server, name, card.fields);
    }
    const QString column = what == 3 ? Notes : AnyColumn();
    const bool empty = what == 4 && !card.fields.value(column).isEmpty() && column != Notes;
    WriteOnServer(card, column, empty ? QString() : NewValue(Side::Server));
}

void SyncRoundsTest::WriteOnServer(const DeviceCard &card, const QString &column, const QString &value)
{
    const QString now = card.fields.value(column);
    const QString stored = column == Notes && !now.isEmpty() ? now + QStringLiteral("\r\n") + value : value;
    Step(QStringLiteral("on the server %1's %2 = '%3'").arg(card.fields.value(Name), column, stored));
    PutCard(card, column, stored);
    model.Wrote(Side::Server, card.fields.value(Name), column, value, card.fields);
}

// Both sides change the same field of one contact before the next sync.
void SyncRoundsTest::ChangeBoth()
{
    const QList<QUrl> urls = CardUrls();
    if (urls.isEmpty())
        return;
    const DeviceCard card = FetchCard(urls.at(Pick(int(urls.size()))));
    const Copies here = HereNow();
    const QString name = card.fields.value(Name);
    if (!here.contains(name))
        return;
    const QString column = AnyColumn();
    WriteHere(name, here.value(name), column, NewValue(Side::Here));
    WriteOnServer(card, column, NewValue(Side::Server));
}

void SyncRoundsTest::AddOnServer()
{
    const QString name = QStringLiteral("S%1").arg(++written);
    DeviceCard card{CardAt(QStringLiteral("dev-%1.vcf").arg(written)), {}, {{Key, QStringLiteral("dev-%1").arg(written)}, {Name, name}}};
    const QString column = AnyColumn();
    const QString value = NewValue(Side::Server);
    Step(QStringLiteral("on the server %1 is added with %2 = '%3'").arg(name, column, value));
    PutCard(card, column, value);
    card.fields.insert(column, value);
    model.Added(Side::Server, name, card.fields);
}

void SyncRoundsTest::PutCard(const DeviceCard &card, const QString &column, const QString &value)
{
    ContactValues fields = card.fields;
    fields.insert(column, value);
    const QStringList headers{QStringLiteral("Content-Type: text/vcard"),
                              card.etag.isEmpty() ? QStringLiteral("If-None-Match: *")
                                                  : QStringLiteral("If-Match: ") + QString::fromUtf8(card.etag)};
    EXPECT_EQ(Curl("PUT", card.url, Login(), CardOf(fields), headers).status / 100, 2) << Story();
}

// One request of the sync fails: refused before the server saw it, its answer lost after
// the server acted, cut short, or never answered.
FaultProxy::Fault RandomFault(int kind)
{
    return [kind](const ScriptedServer::Request &, const std::function<FaultProxy::Answer()> &server) {
        if (kind > 0)
            server();
        FaultProxy::Answer answer{503, {}, {}, false, {}};
        if (kind == 2) {
            answer = server();
            answer.body.chop(answer.body.size() / 2);
        }
        answer.silent = kind == 3;
        return answer;
    };
}

void SyncRoundsTest::SyncRound()
{
    const int how = Pick(10);
    if (how < 3)
        return SyncKilled();
    if (how < 7) {
        const FaultProxy::Target targets[] = {{"REPORT", "sync-collection", 1, 1},
                                              {"REPORT", "addressbook-multiget", 1 + Pick(2), 1},
                                              {"PUT", {}, 1 + Pick(3), 1},
                                              {"DELETE", {}, 1, 1},
                                              {"PROPFIND", {}, 1, 1}};
        const FaultProxy::Target &target = targets[Pick(int(std::size(targets)))];
        const int kind = Pick(4);
        Step(QStringLiteral("sync with fault %1 at %2 %3 #%4").arg(kind).arg(QLatin1String(target.method),
                                                                               QLatin1String(target.marker)).arg(target.nth));
        proxy.FailOn(target, RandomFault(kind));
    }
    SyncAndConfirm(how < 7 ? "faulty" : "clean");
    proxy.Heal();
}

// A sync that ends with nothing left for the next one has given each side the other's values.
void SyncRoundsTest::SyncAndConfirm(const char *how)
{
    try {
        const SyncSummary summary = Sync();
        Step(QStringLiteral("%1 sync: %2").arg(QLatin1String(how), summary.Text()));
        if (summary.problems.isEmpty() && summary.unreadable == 0 && summary.doubled == 0)
            model.Confirm();
    } catch (const DavError &error) {
        Step(QStringLiteral("%1 sync: %2").arg(QLatin1String(how), error.message()));
    }
}

// The sync runs in a process of its own, on a connection of its own, and is killed part-way.
void SyncRoundsTest::SyncKilled()
{
    const int after = 10 + Pick(400);
    Step(QStringLiteral("sync killed after %1 ms").arg(after));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TDM_Main childModule;
        OpenDatabase(folder.DatabasePath());
        DavSession session({QStringLiteral("alice"), password}, options);
        try {
            SyncEngine(childModule.connectionName(), session).Run();
        } catch (...) {
        }
        _exit(0);
    }
    usleep(useconds_t(after) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// Two clean syncs: the second finds nothing left to do, and both sides hold what the model
// expects.
void SyncRoundsTest::SettleAndCheck()
{
    Step(QStringLiteral("settling"));
    SyncAndConfirm("settling");
    const SyncSummary again = Sync();
    EXPECT_EQ(again.Text(), QStringLiteral("Sent 0, received 0, deleted 0.")) << Story();
    const QStringList faults = model.Faults(HereNow(), ServerNow());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString() << "\n" << Story();
}

TEST_F(SyncRoundsTest, BothSidesEndEqualWithNoValueLostAfterRandomChangesFaultsAndKills)
{
    SyncThrough(proxy);
    for (int i = 0; i < 4; ++i)
        AddHere();
    for (int i = 0; i < 3; ++i)
        AddOnServer();
    const int rounds = int(FromEnvironment("PELMORA_SYNC_ROUNDS", SuiteRounds));
    for (round = 1; round <= rounds && !HasFailure(); ++round) {
        for (int i = Pick(4); i >= 0; --i)
            ChangeHere();
        for (int i = Pick(4); i >= 0; --i)
            ChangeServer();
        if (Pick(3) == 0)
            ChangeBoth();
        SyncRound();
        if (round % RoundsBetweenSettling == 0 || round == rounds)
            SettleAndCheck();
    }
}

} // namespace
