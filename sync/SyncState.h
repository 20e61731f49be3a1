#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class StaticQuery;

// The server account the contacts are synchronized with. No password: that lives in the
// desktop's secret store or in memory (PasswordStore).
struct SyncAccount {
    QUrl server;           // as the person typed it, made a URL
    QString user;
    QUrl book;             // the address book
    QString token;         // how far the last sync went; empty before the first
    QString vcardVersion;  // the version new cards are written in
    bool syncCollection = false; // the book answers REPORT sync-collection

    bool IsSet() const { return book.isValid() && !book.isEmpty(); }
};

// What the last sync left of one contact: where its card is on the server, the version
// there, its UID, and a fingerprint of the row as the sync wrote it, so that a change made
// since (by Pelmora or another program) shows without the card being read.
struct SyncedCard {
    QString key;
    QUrl href;
    QString etag;
    QString uid;
    QByteArray fingerprint;
};

// An entry of the server's answers that a sync passed over (SkippedEntries).
struct RememberedEntry {
    QString href;  // the URL, or the href as the server wrote it when it is none
    QString etag;  // the version seen; empty when none
    bool told = false;
};

// The sync's own tables in contacts.dat, made on first use beside the table contacts,
// which keeps its shape: sync_account (one row), sync_cards (a row a synced contact, with
// the server's last copy of its card) and sync_skipped (the entries passed over), with
// their version in sync_version, so that a later shape has a path from every earlier one.
// Each call runs its statement at once and throws DatabaseError; transactions are the
// caller's.
class SyncState {
public:
    explicit SyncState(const QString &connectionName);
    ~SyncState();

    // The account; one that is not set when there is none.
    SyncAccount Account();
    // Takes the account. Another address book, server or user than the stored one makes
    // it a new account: what was known of the old one is forgotten, the contacts stay.
    void SetAccount(const SyncAccount &account);
    void StoreToken(const QString &token);

    QList<SyncedCard> Cards();
    // The server's copy of the contact's card as the last sync left it.
    QByteArray CardCopy(const QString &key);
    void StoreCard(const SyncedCard &card, const QByteArray &copy);
    void ForgetCard(const QString &key);

    QList<RememberedEntry> Skipped();
    // Takes these in place of those stored.
    void StoreSkipped(const QList<RememberedEntry> &entries);

    // The version of the tables' shape this Pelmora makes and reads.
    static constexpr int Version = 2;

private:
    void upgrade();
    void forgetAll();

    QString m_connectionName;
    std::unique_ptr<StaticQuery> m_query;
};
