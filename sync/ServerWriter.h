#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AddressBookClient;
class DavError;
struct SyncAccount;
struct SyncSummary;
struct SyncWork;

// The server's side of a sync: each contact's plan carried out with conditional writes, a
// card changed meanwhile fetched and the plan made again from it, never written blind.
class ServerWriter {
public:
    // A card that was sent and then changed again on the server this often is left for the
    // next sync.
    static constexpr int MaxAttempts = 4;

    // `syncedHrefs` are the HrefKeys of the cards other contacts are synced with.
    ServerWriter(AddressBookClient &client, const SyncAccount &account, SyncSummary &summary,
                 const QHash<QString, QString> &syncedHrefs);

    // The UID a contact's card is written with.
    static QString UidOf(const QString &key);

    // A contact that needs nothing of the server ends with the server's copy as it is.
    void Keep(SyncWork &work);
    // Creates, changes or deletes the contact's card. 412 fetches the card and plans again,
    // a card gone (404) is made anew where the contact changed here, a UID the server holds
    // under another name leads to that card. A card the server refuses alone (too large,
    // a conflict), or one that cannot take the changes without losing what else it holds, is
    // told in the summary and left undone. Throws DavError for the rest.
    void Send(SyncWork &work);
    // The server's own copies of the cards written, where the server has not changed them
    // since: a server may rewrite what it stores.
    void ReadBack(const QList<SyncWork *> &works);

private:
    bool sendOnce(SyncWork &work);
    bool recover(SyncWork &work, const DavError &error);
    std::optional<QByteArray> cardToSend(const SyncWork &work) const;
    QByteArray newCard(const SyncWork &work) const;
    bool refetch(SyncWork &work);
    bool findUid(SyncWork &work, const DavError &error);
    void leave(SyncWork &work, const QString &reason);

    AddressBookClient &m_client;
    const SyncAccount &m_account;
    SyncSummary &m_summary;
    const QHash<QString, QString> &m_syncedHrefs;
};
