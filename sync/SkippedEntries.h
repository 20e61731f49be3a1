#pragma once

#include "sync/SyncState.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

// The entries of the server's answers that a sync passed over, remembered so that each is
// told once and none holds the sync token back: one outside the address book is never
// asked for; one inside it (a card that could not be read, a change another device made
// while the sync wrote) is asked for by name by every sync until it reads or goes.
class SkippedEntries {
public:
    // More than this many are not remembered: the token then stays where it was.
    static constexpr int MaxRemembered = 10000;

    SkippedEntries(const QUrl &book, const QList<RememberedEntry> &remembered);

    // The cards inside the address book to ask for by name, but those already named.
    QList<QUrl> ToAskAgain() const;
    // The entry, as the server wrote its href, passed over with the version seen (empty
    // when none): true when it is to be told, being new or of another version than the
    // one told before. Whether it lies inside the book is found from its href.
    bool Note(const QString &href, const QString &etag);
    bool Note(const QUrl &card, const QString &etag);
    // The card was named by the server's listing or changes.
    void Named(const QUrl &card) { m_named.insert(keyOf(card)); }
    // A change to be asked for by name next time, not told.
    void AskAgain(const QUrl &card);
    // The card read, or gone: nothing more to remember.
    void Forget(const QUrl &card);
    // Forgets the entries not named since this sync began: a full listing names every
    // entry still there.
    void ForgetUnnamed();
    // Whether more were passed over than are remembered.
    bool Overflowed() const { return m_overflowed; }
    bool Inside(const QUrl &url) const;

    QList<RememberedEntry> Remembered() const { return m_entries.values(); }

private:
    QString keyOf(const QUrl &url) const;
    bool remember(const QString &key, RememberedEntry entry);

    QUrl m_book;
    QHash<QString, RememberedEntry> m_entries;
    QSet<QString> m_named;
    bool m_overflowed = false;
};
