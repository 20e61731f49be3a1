#pragma once

#include "carddav/AddressBookClient.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class SkippedEntries;
class SyncToken;
struct SyncAccount;

// What changed on the server since the last sync, and the changed cards themselves: the
// second and third phase of a sync. The changes come from the stored token (REPORT
// sync-collection; an answer cut short, 507, is asked again from where it stopped), with
// the cards passed over before asked for by name, or from a full listing where the server
// has no sync-collection or forgot the token, and then a synced card it no longer lists has
// gone. The caller fetches the cards in batches.
class ServerChanges {
public:
    // `synced` holds the cards the last sync left, by HrefKey, with the version it saw.
    ServerChanges(AddressBookClient &client, const SyncAccount &account, QHash<QString, QString> synced,
                  SkippedEntries &skipped, SyncToken &token, std::function<void(const QString &)> progress);

    // Which cards changed or went. Throws DavError; the address book itself gone is said as such.
    void Read();
    // The server lists none of the synced cards and nothing else: a wrong account or a
    // wiped server, not a person who deleted every contact on a phone.
    bool Emptied() const;
    // The cards to fetch: new or changed, and those asked for by name.
    QList<QUrl> Changed() const;
    // The cards into `fetched`, in one multiget, the one place cards are asked for. Throws DavError.
    void Fetch(const QList<QUrl> &cards);

    int unreadable = 0;                   // entries to tell that could not be read
    int outside = 0;                      // entries to tell outside the address book
    QSet<QString> gone;                   // HrefKeys of synced cards the server no longer has
    QHash<QString, FetchedCard> fetched;  // by HrefKey: new or changed cards

private:
    void readChangesOrListing();
    void readChanges(const QString &from);
    void readListing();
    void noteListed(const CardState &card);
    void noteSkipped(const QList<SkippedEntry> &entries);
    void noteStray(const StrayEntries &stray);
    void goneUnlisted();
    void take(const FetchedCard &card);

    AddressBookClient &m_client;
    const SyncAccount &m_account;
    QHash<QString, QString> m_synced;
    SkippedEntries &m_skipped;
    SyncToken &m_token;
    std::function<void(const QString &)> m_progress;
    QHash<QString, CardState> m_changed;  // by HrefKey: new or changed on the server
    QList<QUrl> m_askAgain;               // the cards passed over before, not named by the changes
    QSet<QString> m_listed;               // HrefKeys the server named
    QHash<qsizetype, QByteArray> m_copies; // the batch's last card of each size, so that equal cards are held once
};

// The sync's own writes are not news to the next sync, but what another device changed
// meanwhile is: the token now and the cards changed since `from` other than by the writes
// in `own` (by HrefKey, the ETag a write left, empty for a card deleted). Throws DavError.
struct ChangesAfterWrites {
    QString token;
    QList<QUrl> others;
};
ChangesAfterWrites ReadAfterWrites(AddressBookClient &client, const QString &from, const QHash<QString, QString> &own);

// What a sync does, in words: "Receiving 1,200 of 10,000 contacts".
QString CountedStep(const char *doing, qsizetype done, qsizetype total);
