// Faults mid-sync leave the contacts and the state consistent, and the next sync finishes.
#include "tests/sync/SyncFixture.h"

#include "carddav/DavError.h"
#include "tests/carddav/CardDavTesting.h"

#include <QFile>

#include <QTcpServer>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SyncFaultsTest : public SyncFixture {
protected:
    // The person changes the password on the server, from another device.
    void ChangePassword(const QString &changed)
    {
        QFile users(radicale.Folder() + QStringLiteral("/users"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
        users.write("alice:" + changed.toUtf8() + '\n');
        password = changed;
    }

    void InsertContacts(int count)
    {
        QList<Row> rows;
        for (int i = 0; i < count; ++i)
            rows << Contact(QStringLiteral("key-%1").arg(i), QStringLiteral("Contact %1").arg(i));
        folder.Insert(rows);
    }
};

TEST_F(SyncFaultsTest, AnUnreachableServerChangesNothingAndTheNextSyncDoesAll)
{
    InsertContacts(3);
    QUrl closed;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed = QUrl(QStringLiteral("http://127.0.0.1:%1/alice/contacts/").arg(probe.serverPort()));
    }
    SyncState(module->connectionName()).SetAccount({closed, QStringLiteral("alice"), closed, QString(), QStringLiteral("3.0"), true});
    try {
        Sync();
        ADD_FAILURE() << "no error";
    } catch (const DavError &error) {
        EXPECT_EQ(error.kind(), DavErrorKind::Unreachable);
    }
    EXPECT_EQ(folder.Rows().size(), 3);
    SyncState(module->connectionName()).SetAccount({radicale.Root(), QStringLiteral("alice"), book, QString(), QStringLiteral("3.0"), true});
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 3, received 0, deleted 0."));
}

TEST_F(SyncFaultsTest, CancelPartWayKeepsWhatWasSentAndTheNextSyncSendsTheRestOnce)
{
    InsertContacts(30);
    DavSession session({QStringLiteral("alice"), QStringLiteral("secret")});
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (text.startsWith(QLatin1String("Sending 10 ")))
            session.Cancel();
    };
    try {
        SyncEngine(module->connectionName(), session, hooks).Run();
        ADD_FAILURE() << "not cancelled";
    } catch (const DavError &error) {
        EXPECT_EQ(error.kind(), DavErrorKind::Cancelled);
    }
    EXPECT_EQ(ServerHrefs().size(), 10);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 20, received 0, deleted 0."));
    EXPECT_EQ(ServerHrefs().size(), 30);
    EXPECT_EQ(folder.Rows().size(), 30);
}

// A sync killed at any moment leaves the file before or after; the next one goes on from
// there without doubling a contact on either side.
TEST_F(SyncFaultsTest, KilledMidSyncTheNextSyncEndsWithEveryContactOnceOnEachSide)
{
    InsertContacts(60);
    for (int i = 0; i < 20; ++i)
        PutElsewhere(QStringLiteral("phone-%1.vcf").arg(i),
                     QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-%1\r\nFN:Phone %1\r\nN:Phone %1;;;;\r\nEND:VCARD\r\n")
                         .arg(i).toUtf8());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child syncs with a connection of its own to the same file until it is killed.
        TDM_Main childModule;
        OpenDatabase(folder.DatabasePath());
        DavSession session({QStringLiteral("alice"), QStringLiteral("secret")});
        try {
            SyncEngine(childModule.connectionName(), session).Run();
        } catch (...) {
        }
        _exit(0);
    }
    usleep(400 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    Sync();
    EXPECT_EQ(folder.Rows().size(), 80);
    EXPECT_EQ(ServerHrefs().size(), 80);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// A password refused part-way ends the sync with what was sent kept; a sync with the new
// password sends the rest once.
TEST_F(SyncFaultsTest, APasswordChangedOnTheServerMidSyncStopsItAndTheNewPasswordFinishesIt)
{
    InsertContacts(30);
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (text.startsWith(QLatin1String("Sending 10 ")))
            ChangePassword(QStringLiteral("changed"));
    };
    const DavError error = ErrorOf([&] {
        DavSession session({QStringLiteral("alice"), QStringLiteral("secret")});
        SyncEngine(module->connectionName(), session, hooks).Run();
    });
    EXPECT_EQ(error.kind(), DavErrorKind::Unauthorized);
    EXPECT_EQ(error.message(), QStringLiteral("The user name or password was not accepted."));
    EXPECT_EQ(ServerHrefs().size(), 10);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 20, received 0, deleted 0."));
    EXPECT_EQ(ServerHrefs().size(), 30);
}

// Another device sends the same contacts while this sync sends them (another Pelmora on the
// same account, or a phone that imported Pelmora's export): under the same name the write
// finds the card there (412), under another name the server says the UID is taken (409).
// Either way that card becomes the contact's; neither side holds it twice.
TEST_F(SyncFaultsTest, AContactSentByAnotherDeviceMeanwhileBecomesItsCardNotASecondOne)
{
    const QString sameName = QStringLiteral("0F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");
    const QString otherName = QStringLiteral("1F8A6C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");
    folder.Insert({Contact(sameName, QStringLiteral("Anna Berg")), Contact(otherName, QStringLiteral("Bert Lind"))});
    const auto card = [](const QString &key, const char *name) {
        return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:%1\r\nFN:%2\r\nN:%2;;;;\r\n"
                              "TEL;TYPE=CELL:+49 170 3\r\nEND:VCARD\r\n")
            .arg(key.toLower(), QLatin1String(name))
            .toUtf8();
    };
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (!text.startsWith(QLatin1String("Sending 0 ")))
            return;
        Curl("PUT", PelmoraCard(sameName), Login(), card(sameName, "Anna Berg"), {QStringLiteral("Content-Type: text/vcard")});
        PutElsewhere(QStringLiteral("from-the-phone.vcf"), card(otherName, "Bert Lind"));
    };
    EXPECT_EQ(Sync(hooks).Text(), QStringLiteral("Sent 0, received 2, deleted 0."));
    EXPECT_EQ(folder.Rows().size(), 2);
    for (const Row &row : folder.Rows())
        EXPECT_EQ(row.value(QStringLiteral("home2")), QStringLiteral("+49 170 3"));
    EXPECT_EQ(ServerHrefs().size(), 2);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

// A large first download is applied a piece at a time: a sync stopped part-way keeps the
// pieces it applied, and the next one takes the rest without a double.
TEST_F(SyncFaultsTest, CancelWhileReceivingKeepsThePiecesAppliedAndTheNextSyncTakesTheRestOnce)
{
    QByteArray cards;
    for (int i = 0; i < 300; ++i)
        cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-%1\r\nFN:Phone %1\r\nN:Phone %1;;;;\r\nEND:VCARD\r\n")
                     .arg(i)
                     .toUtf8();
    // Radicale takes a whole address book in one PUT.
    ASSERT_EQ(Curl("PUT", book, Login(), cards, {QStringLiteral("Content-Type: text/vcard")}).status, 201);
    DavSession session({QStringLiteral("alice"), QStringLiteral("secret")});
    SyncHooks hooks;
    hooks.progress = [&](const QString &text) {
        if (text.startsWith(QLatin1String("Receiving 250 ")))
            session.Cancel();
    };
    EXPECT_EQ(ErrorOf([&] { SyncEngine(module->connectionName(), session, hooks).Run(); }).kind(), DavErrorKind::Cancelled);
    EXPECT_EQ(folder.Rows().size(), 250);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 50, deleted 0."));
    EXPECT_EQ(folder.Rows().size(), 300);
    EXPECT_EQ(Sync().Text(), QStringLiteral("Sent 0, received 0, deleted 0."));
}

} // namespace
