// The measured side of sync-timing.py, which runs it beside vdirsyncer against one Radicale:
//
//   sync-timing sync DB BOOK-URL USER     one two-way sync of DB with the address book
//                                         (the password in PELMORA_SYNC_PASSWORD, never an
//                                         argument); prints the summary and the seconds
//   sync-timing cards FOLDER COUNT SEED   COUNT realistic contacts as vCard files in FOLDER,
//                                         as Pelmora writes them, one file a card
//   sync-timing rows DB COUNT SEED        COUNT realistic contacts added to DB
//
// The same seed gives the same contacts to both: the cards of `cards` are the rows of `rows`.

#include "RealisticContacts.h"
#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "store/DatabaseError.h"
#include "store/ContactsFile.h"
#include "store/Uni_DM.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"
#include "vcard/ContactCard.h"
#include "vcard/VCardWriter.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// The book as the server's discovery describes it: whether it answers sync-collection is the
// server's to say (SabreDAV does not).
AddressBookInfo DiscoveredBook(DavSession &session, const QUrl &book)
{
    for (const AddressBookInfo &found : DiscoverAddressBooks(session, book).books) {
        if (found.url.matches(book, QUrl::StripTrailingSlash))
            return found;
    }
    throw DavError(DavErrorKind::NoAddressBookService, QStringLiteral("%1 is no address book.").arg(ShownUrl(book)));
}

void TimeSync(const QString &connectionName, const QUrl &book, const QString &user)
{
    SyncState state(connectionName);
    DavSession session({user, qEnvironmentVariable("PELMORA_SYNC_PASSWORD")});
    if (!state.Account().IsSet()) {
        const AddressBookInfo found = DiscoveredBook(session, book);
        state.SetAccount({book.resolved(QUrl(QStringLiteral("/"))), user, found.url, QString(), QStringLiteral("3.0"),
                          found.syncCollection});
    }
    QElapsedTimer timer;
    timer.start();
    const SyncSummary summary = SyncEngine(connectionName, session).Run();
    std::printf("%s\n%.2f s\n", qPrintable(summary.Text()), double(timer.elapsed()) / 1000.0);
}

// A sync that fails says why in one line, as the program's own box would.
int Sync(const QString &database, const QUrl &book, const QString &user)
{
    TDM_Main module;
    if (!OpenDatabase(database))
        return 1;
    try {
        TimeSync(module.connectionName(), book, user);
        return 0;
    } catch (const DavError &error) {
        std::fprintf(stderr, "sync-timing: %s\n", qPrintable(error.message()));
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "sync-timing: %s\n", qPrintable(error.message()));
    }
    return 1;
}

// Every row of the file as the export writes its card.
QList<QByteArray> CardsOf(const QString &database)
{
    QList<QByteArray> cards;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cards"));
    db.setDatabaseName(database);
    if (!db.open())
        return cards;
    QSqlQuery rows(QStringLiteral("select * from contacts"), db);
    while (rows.next()) {
        ContactValues contact;
        for (int i = 0; i < rows.record().count(); ++i)
            contact.insert(rows.record().fieldName(i), rows.value(i).toString());
        QByteArray card;
        VCardWriter::AppendCard(card, CardFromContact(contact));
        cards << card;
    }
    return cards;
}

int Cards(const QString &folder, int count, unsigned seed)
{
    QTemporaryDir scratch;
    const QString database = scratch.filePath(QStringLiteral("contacts.dat"));
    std::string failure = CreateContactsFile(database.toStdString());
    if (failure.empty())
        failure = FillRealisticContacts(database.toStdString(), count, seed);
    if (!failure.empty()) {
        std::fprintf(stderr, "sync-timing: %s\n", failure.c_str());
        return 1;
    }
    int written = 0;
    for (const QByteArray &card : CardsOf(database)) {
        const qsizetype uid = card.indexOf("\r\nUID:") + 6;
        const QString name = QString::fromUtf8(card.mid(uid, card.indexOf('\r', uid) - uid)).mid(9); // after urn:uuid:
        QFile file(folder + u'/' + name + QStringLiteral(".vcf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(card) != card.size())
            return 1;
        ++written;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cards"));
    std::printf("%d cards\n", written);
    return 0;
}

int Rows(const QString &database, int count, unsigned seed)
{
    const std::string failure = FillRealisticContacts(database.toStdString(), count, seed);
    if (!failure.empty())
        std::fprintf(stderr, "sync-timing: %s\n", failure.c_str());
    return failure.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // the data module keeps pictures
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"sync")
        return Sync(args[2], QUrl(args[3]), args[4]);
    if (args.size() == 5 && args[1] == u"cards")
        return Cards(args[2], args[3].toInt(), args[4].toUInt());
    if (args.size() == 5 && args[1] == u"rows")
        return Rows(args[2], args[3].toInt(), args[4].toUInt());
    std::fprintf(stderr, "usage: sync-timing sync DB BOOK-URL USER | cards FOLDER COUNT SEED | rows DB COUNT SEED\n");
    return 2;
}
