#pragma once

#include "store/PreparedStatement.h"

#include <QString>
#include <QStringList>

#include <memory>

class BulkTransaction;

// Stores the contacts that the cards of a file bring, so that a card that comes again finds
// the contact it is instead of making a second one. A card names a contact when its UID was
// remembered for it (the table card_uids, see store/CardUids.h) or when the UID is one of the
// contact's key's own forms. A new contact is added under a new key with its UID remembered;
// one that is already here and differs from the card is set aside, in a temporary table of
// this connection, until the person has decided whether the file's version replaces it.
//
// Every routine runs inside the caller's transaction and throws DatabaseError. The statements
// are prepared once; this must go before the connection closes.
class ContactImport {
public:
    explicit ContactImport(const QString &connectionName);
    ~ContactImport();
    ContactImport(const ContactImport &) = delete;
    ContactImport &operator=(const ContactImport &) = delete;

    enum Outcome { Added, Unchanged, SetAside };
    struct Stored {
        Outcome outcome;
        QString key; // of the contact added or named
    };
    // The card's contact: fields holds the twelve fields in the field table's order; keys are
    // the keys the card's UID may name (empty without a UID).
    Stored Store(const QString &uid, const QStringList &keys, const QStringList &fields);

    // How many contacts are set aside, each counted once however often the file names it.
    qint64 SetAsideCount();
    // Gives each contact set aside the fields its card brought, in pieces that the
    // transaction may commit between, and says how many contacts were replaced (one that
    // another program deleted meanwhile is not).
    qint64 ReplaceSetAside(BulkTransaction &transaction);

private:
    QString namedContact(const QString &uid, const QStringList &keys);
    bool sameAsStored(const QString &key, const QStringList &fields);
    void setAside(const QString &key, const QStringList &fields);

    QString m_connectionName;
    std::unique_ptr<PreparedStatement> m_namedContact;
    std::unique_ptr<PreparedStatement> m_storedFields;
    std::unique_ptr<PreparedStatement> m_insert;
    std::unique_ptr<PreparedStatement> m_rememberUid;
    std::unique_ptr<PreparedStatement> m_setAside; // made with the table, at the first contact set aside
};
