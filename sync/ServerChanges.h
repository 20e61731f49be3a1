#pragma once

#include "carddav/AddressBookClient.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

struct SyncAccount;

// What changed on the server since the last sync, and the changed cards themselves: the
// second and third phase of a sync. The changes come from the stored token (REPORT
// sync-collection; an answer cut short, 507, is asked again from where it stopped), or from
// a full listing where the server has no sync-collection or forgot the token, and then a
// synced card it no longer lists has gone. Cards are fetched 250 a request.
class ServerChanges {
public:
    // `synced` holds the cards the last sync left, by HrefKey, with the version it saw.
    ServerChanges(AddressBookClient &client, const SyncAccount &account, QHash<QString, QString> synced,
                  std::function<void(const QString &)> progress);

    // Which cards changed or went. Throws DavError; the address book itself gone is said as such.
    void Read();
    // The server lists none of the synced cards and nothing else: a wrong account or a
    // wiped server, not a person who deleted every contact on a phone.
    bool Emptied() const;
    // The changed cards. Throws DavError.
    void Fetch();

    QString token;                        // where the next sync asks from
    bool tokenSafe = true;                // every card listed came: the token may move
    int unreadable = 0;                   // answers' entries that could not be read
    QSet<QString> gone;                   // HrefKeys of synced cards the server no longer has
    QHash<QString, FetchedCard> fetched;  // by HrefKey: new or changed cards

private:
    void readChangesOrListing();
    void readChanges(const QString &from);
    void readListing();
    void noteListed(const CardState &card);
    void noteSkipped(const QList<SkippedEntry> &entries, qsizetype stray);
    void goneUnlisted();

    AddressBookClient &m_client;
    const SyncAccount &m_account;
    QHash<QString, QString> m_synced;
    std::function<void(const QString &)> m_progress;
    QHash<QString, CardState> m_changed;  // by HrefKey: new or changed on the server
    QSet<QString> m_listed;               // HrefKeys the server named
};

// What a sync does, in words: "Receiving 1,200 of 10,000 contacts".
QString CountedStep(const char *doing, qsizetype done, qsizetype total);
