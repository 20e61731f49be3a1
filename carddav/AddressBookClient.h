#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class DavSession;
struct DavResponse;

// A card as a listing names it: where it is and its version. The ETag is kept exactly as
// the server gave it (quotes and W/ included); empty when the server gave none that can be
// sent back.
struct CardState {
    QUrl href;
    QString etag;
};

// An entry of an answer that was not taken, and why: an href outside the address book, a
// value beyond the bound, a status that is no success. The href is as the server wrote it.
struct SkippedEntry {
    QString href;
    QString reason;
};

// Entries of an answer that name no card the request is about: outside the address book,
// or in a multiget a card not asked for. An answer may hold any number of them, so they are
// counted and only the first few are kept, to be shown.
struct StrayEntries {
    static constexpr qsizetype MaxExamples = 5;
    qsizetype count = 0;
    QList<SkippedEntry> examples;

    void Add(SkippedEntry entry);
};

// What changed on the server since a sync token.
struct Changes {
    QString token;             // the token to store and to ask from next time
    QList<CardState> changed;  // new or changed cards
    QList<QUrl> removed;       // cards that are gone
    bool truncated = false;    // the server cut the answer short: store the token and ask again
    QList<SkippedEntry> skipped; // cards of the address book that could not be read
    StrayEntries stray;
};

// Every card of the address book.
struct Listing {
    QString token;             // the collection's sync token, when it has one
    QList<CardState> cards;
    QList<SkippedEntry> skipped; // entries of the address book that are no card that can be read
    StrayEntries stray;
};

struct FetchedCard {
    QUrl href;
    QString etag;
    QByteArray data;           // the vCard as the server holds it, in UTF-8
};

// What a multiget did beside the cards it handed over.
struct FetchResult {
    QList<QUrl> gone;          // 404: the card went away
    QList<QUrl> unanswered;    // asked for, but the answer did not name it
    QList<SkippedEntry> skipped; // asked for, but it could not be read
    StrayEntries stray;
};

// The outcome of a PUT: its status and the ETag the answer carried (empty when the server
// rewrote the card and sent none; then fetch it to learn the version it holds).
struct WriteResult {
    int status = 0;
    QString etag;
};

// The operations on one address book that a sync needs. Every URL it is handed or reads in
// an answer must lie inside the address book: one that does not is never requested (the
// request throws OutsideAddressBook) and is skipped in answers. Failures are DavError.
class AddressBookClient {
public:
    // The most entries a listing or a list of changes may hold. Past it the answer is given
    // up: its cards would take more memory than a sync may.
    static constexpr qsizetype MaxEntries = 100000;

    AddressBookClient(DavSession &session, const QUrl &addressBook);

    QUrl AddressBook() const { return m_book; }
    // Where a new card with this UID is put.
    QUrl NewCardUrl(const QString &uid) const;

    // REPORT sync-collection from `token` (empty: from the start). InvalidSyncToken when the
    // server no longer knows the token: then List() and match the cards anew.
    Changes ChangesSince(const QString &token);
    // PROPFIND Depth 1: every card with its ETag, for servers without sync-collection.
    Listing List();
    // Cards asked for in one multiget: large enough that a request's round trip is little
    // of its time, small enough that an answer stays a few hundred kilobytes.
    static constexpr int FetchBatch = 250;
    // addressbook-multiget of the cards named, in one request; the caller sizes the batches,
    // FetchBatch cards at the most.
    // Each card read is handed to `onCard` as soon as it has arrived, once for each card
    // asked for; cards of one response share their data.
    FetchResult Fetch(const QList<QUrl> &cards, const std::function<void(const FetchedCard &)> &onCard);
    // GET of one card. NotFound when it is gone.
    FetchedCard Get(const QUrl &card);

    // PUT of a new card (If-None-Match: *). PreconditionFailed when the name is taken,
    // UidConflict when another card holds the UID.
    WriteResult Create(const QUrl &card, const QByteArray &vcard);
    // PUT of a changed card (If-Match: etag). PreconditionFailed when the server's copy is
    // no longer that version, or when no ETag is known (the card is never overwritten blind).
    WriteResult Update(const QUrl &card, const QString &etag, const QByteArray &vcard);
    // DELETE with If-Match. False when the card was already gone (404).
    bool Remove(const QUrl &card, const QString &etag);

private:
    Changes changesSince(const QString &token);
    bool tokenIsRefused();
    WriteResult put(const QUrl &card, const QByteArray &vcard, std::pair<QByteArray, QByteArray> condition);
    QByteArray knownVersion(const QUrl &card, const QString &etag) const;
    const QUrl &inside(const QUrl &url) const;
    QUrl resolve(const QString &href) const;
    bool isBook(const QUrl &url) const;
    QUrl cardOf(const QString &href, StrayEntries &stray) const;

    DavSession &m_session;
    QUrl m_book;
};

// An ETag from an answer as it is kept: the text without the white space around it; empty
// when it holds what no header can carry.
QString UsableEtag(QStringView text);
