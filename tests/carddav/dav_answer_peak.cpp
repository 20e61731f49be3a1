// How far the peak memory of the process rises while the CardDAV client reads one hostile
// answer from a scripted server on loopback, and how the request ended.
//
//   dav-answer-peak CASE MEGABYTES [ANSWER_BOUND_MB]
//
// CASE and what MEGABYTES sizes:
//   endless    a sync answer whose one response never ends (MEGABYTES is ignored)
//   outside    a sync answer of MEGABYTES of responses with hrefs outside the address book
//   discovery  a discovery answer of MEGABYTES, of collections that are no address book
//   listing    a listing of MEGABYTES, about 8,000 cards a megabyte
//   shared     one card of MEGABYTES named under 250 hrefs of a multiget, each card kept
// ANSWER_BOUND_MB replaces the session's bound on the size of one answer.
#include "carddav/AddressBookClient.h"
#include "carddav/DavError.h"
#include "carddav/DavSession.h"
#include "carddav/Discovery.h"
#include "tests/carddav/ScriptedServer.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

using Answer = ScriptedServer::Answer;

constexpr qint64 MB = 1024 * 1024;

// The process's peak resident memory so far, in bytes.
qint64 peakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QByteArray Numbered(const char *before, qint64 index, const char *after)
{
    return before + QByteArray::number(index) + after;
}

QString readEndless(ScriptedServer &server, AddressBookClient &book)
{
    server.On("REPORT", "/book/", StreamedMultistatus("<response><href>/book/a.vcf</href>", [](qint64 i) {
        return Numbered("<href>/book/c", i, ".vcf</href>");
    }, -1));
    const Changes changes = book.ChangesSince(QString());
    return QStringLiteral("%1 changed, %2 skipped").arg(changes.changed.size()).arg(changes.skipped.size());
}

QString readOutside(ScriptedServer &server, AddressBookClient &book, qint64 bytes)
{
    server.On("REPORT", "/book/", StreamedMultistatus({}, [](qint64 i) {
        return Numbered("<response><href>/elsewhere/c", i, ".vcf</href><propstat><prop><getetag>\"1\"</getetag></prop>"
                                                          "<status>HTTP/1.1 200 OK</status></propstat></response>");
    }, bytes));
    const Changes changes = book.ChangesSince(QString());
    return QStringLiteral("%1 stray entries, %2 kept").arg(changes.stray.count).arg(changes.stray.examples.size());
}

QString readDiscovery(ScriptedServer &server, DavSession &session, qint64 bytes)
{
    const QByteArray name(1024, 'n');
    server.On("PROPFIND", "/start/", Answer{207, Multistatus("<response><href>/start/</href><propstat><prop>"
                                                              "<C:addressbook-home-set><href>/home/</href></C:addressbook-home-set>"
                                                              "</prop><status>HTTP/1.1 200 OK</status></propstat></response>"),
                                            {}, false, {}});
    server.On("PROPFIND", "/home/", StreamedMultistatus({}, [name](qint64 i) {
        const QByteArray type = i % 10000 == 0 ? "<collection/><C:addressbook/>" : "<collection/>";
        return Numbered("<response><href>/home/c", i, "/</href><propstat><prop><resourcetype>") + type
            + "</resourcetype><displayname>" + name + "</displayname></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
    }, bytes));
    return QStringLiteral("%1 address books").arg(DiscoverAddressBooks(session, server.Url("/start/")).books.size());
}

QString readListing(ScriptedServer &server, AddressBookClient &book, qint64 bytes)
{
    server.On("PROPFIND", "/book/", StreamedMultistatus({}, [](qint64 i) {
        return Numbered("<response><href>/book/c", i, ".vcf</href><propstat><prop><getetag>\"1\"</getetag></prop>"
                                                      "<status>HTTP/1.1 200 OK</status></propstat></response>");
    }, bytes));
    return QStringLiteral("%1 cards").arg(book.List().cards.size());
}

QString readShared(ScriptedServer &server, AddressBookClient &book, qint64 bytes)
{
    constexpr int Hrefs = 250;
    QList<QUrl> asked;
    QByteArray hrefs;
    for (int i = 0; i < Hrefs; ++i) {
        asked << server.Url(Numbered("/book/c", i, ".vcf"));
        hrefs += Numbered("<href>/book/c", i, ".vcf</href>");
    }
    const QByteArray line(1000, 'x');
    server.On("REPORT", "/book/",
              StreamedMultistatus("<response>" + hrefs + "<propstat><prop><C:address-data>BEGIN:VCARD\n",
                       [line](qint64) { return "NOTE:" + line + "\n"; }, bytes,
                       "END:VCARD\n</C:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"));
    QList<FetchedCard> kept;
    const FetchResult result = book.Fetch(asked, [&](const FetchedCard &card) { kept.append(card); });
    return QStringLiteral("%1 cards kept, %2 skipped").arg(kept.size()).arg(result.skipped.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: dav-answer-peak endless|outside|discovery|listing|shared MEGABYTES [ANSWER_BOUND_MB]\n");
        return 2;
    }
    const QByteArray kind = argv[1];
    const qint64 bytes = QByteArray(argv[2]).toLongLong() * MB;
    DavSessionOptions options;
    if (argc > 3)
        options.answerBytes = QByteArray(argv[3]).toLongLong() * MB;
    ScriptedServer server;
    DavSession session({}, options);
    AddressBookClient book(session, server.Url("/book/"));
    const qint64 before = peakBytes();
    QString outcome;
    try {
        if (kind == "endless")
            outcome = readEndless(server, book);
        else if (kind == "outside")
            outcome = readOutside(server, book, bytes);
        else if (kind == "discovery")
            outcome = readDiscovery(server, session, bytes);
        else if (kind == "listing")
            outcome = readListing(server, book, bytes);
        else if (kind == "shared")
            outcome = readShared(server, book, bytes);
        else
            return 2;
    } catch (const DavError &error) {
        outcome = error.message();
    }
    std::printf("peak rise: %lld MB\n%s\n", (peakBytes() - before) / MB, qPrintable(outcome));
    return 0;
}
