#include "sync/ServerChanges.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "sync/SkippedEntries.h"
#include "sync/SyncState.h"
#include "sync/SyncToken.h"

#include <QLocale>

namespace {

// Rounds of a sync-collection answer the server cut short before the sync gives up.
constexpr int MaxTruncatedRounds = 1000;

// The changes since `from`, each round of an answer the server cut short handed to `take`;
// the token reached.
QString readRounds(AddressBookClient &client, const QString &from, const std::function<void(const Changes &)> &take)
{
    QString token = from;
    for (int round = 0; round < MaxTruncatedRounds; ++round) {
        const Changes changes = client.ChangesSince(token);
        take(changes);
        token = changes.token;
        if (!changes.truncated || token.isEmpty())
            break;
    }
    return token;
}

} // namespace

QString CountedStep(const char *doing, qsizetype done, qsizetype total)
{
    const QLocale numbers(QLocale::English);
    return QStringLiteral("%1 %2 of %3 contacts").arg(QLatin1String(doing), numbers.toString(done), numbers.toString(total));
}

ServerChanges::ServerChanges(AddressBookClient &client, const SyncAccount &account, QHash<QString, QString> synced,
                             SkippedEntries &skipped, SyncToken &token, std::function<void(const QString &)> progress)
    : m_client(client), m_account(account), m_synced(std::move(synced)), m_skipped(skipped), m_token(token),
      m_progress(std::move(progress))
{
}

// The address book itself gone (deleted on the server, or moved) is said as such: the
// person has to choose the account again.
void ServerChanges::Read()
{
    try {
        readChangesOrListing();
    } catch (const DavError &error) {
        if (error.kind() != DavErrorKind::NotFound)
            throw;
        throw DavError(DavErrorKind::NotFound,
                       QStringLiteral("The address book at %1 is no longer on the server; choose it again with "
                                      "Server Account in the File menu.")
                           .arg(ShownUrl(m_account.book)),
                       error.status());
    }
}

void ServerChanges::readChangesOrListing()
{
    if (!m_account.syncCollection)
        return readListing();
    try {
        readChanges(m_account.token);
    } catch (const DavError &error) {
        if (error.kind() != DavErrorKind::InvalidSyncToken)
            throw;
        m_changed.clear();
        m_askAgain.clear();
        gone.clear();
        m_listed.clear();
        readListing();
    }
}

// The changes since the token, and the cards passed over before; a first sync asks from the
// start, which lists every card.
void ServerChanges::readChanges(const QString &from)
{
    m_token.Reach(readRounds(m_client, from, [this](const Changes &changes) {
        for (const CardState &card : changes.changed)
            noteListed(card);
        for (const QUrl &card : changes.removed) {
            if (m_synced.contains(HrefKey(card)))
                gone.insert(HrefKey(card));
            m_changed.remove(HrefKey(card));
            m_skipped.Forget(card);
        }
        noteSkipped(changes.skipped);
        noteStray(changes.stray);
    }));
    if (from.isEmpty()) {
        goneUnlisted();
        m_skipped.ForgetUnnamed();
    }
    m_askAgain = m_skipped.ToAskAgain();
}

// Every card with its version.
void ServerChanges::readListing()
{
    m_progress(QStringLiteral("Listing the contacts on the server"));
    const Listing listing = m_client.List();
    for (const CardState &card : listing.cards)
        noteListed(card);
    noteSkipped(listing.skipped);
    noteStray(listing.stray);
    goneUnlisted();
    m_skipped.ForgetUnnamed();
    m_token.Reach(listing.token);
}

// A card whose version is the one the last sync left has not changed; one without a
// version that can be compared is taken as changed.
void ServerChanges::noteListed(const CardState &card)
{
    const QString href = HrefKey(card.href);
    gone.remove(href);
    m_listed.insert(href);
    m_skipped.Named(card.href);
    const auto synced = m_synced.constFind(href);
    if (synced != m_synced.cend() && !card.etag.isEmpty() && *synced == card.etag)
        m_changed.remove(href);
    else
        m_changed.insert(href, card);
}

// An entry the server named but Pelmora cannot take is still on the server: its contact is
// not deleted here. It is remembered and told once; one inside the book is asked for by
// name by the next syncs, which take it once it reads.
void ServerChanges::noteSkipped(const QList<SkippedEntry> &entries)
{
    for (const SkippedEntry &entry : entries) {
        const QUrl card = ResolveHref(m_client.AddressBook(), entry.href);
        const bool inside = m_skipped.Inside(card);
        if (inside) {
            gone.remove(HrefKey(card));
            m_listed.insert(HrefKey(card));
        }
        const bool told = m_skipped.Note(entry.href, QString());
        (inside ? unreadable : outside) += told ? 1 : 0;
        m_token.Meet(inside ? TokenReason::EntrySkipped : TokenReason::OutsideBook);
    }
}

// Entries outside the address book come counted, with a few examples: they never read, so
// they let the token move, and they are told again only when an example is new.
void ServerChanges::noteStray(const StrayEntries &stray)
{
    if (stray.count == 0)
        return;
    bool told = false;
    for (const SkippedEntry &entry : stray.examples)
        told = m_skipped.Note(entry.href, QString()) || told;
    outside += told ? int(stray.count) : 0;
    m_token.Meet(TokenReason::OutsideBook);
}

void ServerChanges::goneUnlisted()
{
    for (auto synced = m_synced.cbegin(); synced != m_synced.cend(); ++synced) {
        if (!m_listed.contains(synced.key()))
            gone.insert(synced.key());
    }
}

bool ServerChanges::Emptied() const
{
    return !m_synced.isEmpty() && gone.size() == m_synced.size() && m_changed.isEmpty();
}

QList<QUrl> ServerChanges::Changed() const
{
    QList<QUrl> cards = m_askAgain;
    for (const CardState &card : m_changed)
        cards << card.href;
    return cards;
}

// A card the answer left out keeps the token where it was, so that the next sync asks for
// it again; one that came without its card is remembered and asked for by name. An entry
// that was not asked for is no card of this sync's.
void ServerChanges::Fetch(const QList<QUrl> &cards)
{
    m_copies.clear();
    const FetchResult result = m_client.Fetch(cards, [this](const FetchedCard &card) { take(card); });
    for (const QUrl &card : result.gone) {
        if (m_synced.contains(HrefKey(card)))
            gone.insert(HrefKey(card));
        m_skipped.Forget(card);
    }
    QSet<QString> asked;
    for (const QUrl &card : cards)
        asked.insert(HrefKey(card));
    QSet<QString> passedOver;
    for (const SkippedEntry &entry : result.skipped) {
        const QUrl card = ResolveHref(m_client.AddressBook(), entry.href);
        if (!card.isValid() || !asked.contains(HrefKey(card)))
            continue;
        passedOver.insert(HrefKey(card));
        unreadable += m_skipped.Note(card, QString()) ? 1 : 0;
        m_token.Meet(TokenReason::EntrySkipped);
    }
    for (const QUrl &card : result.unanswered) {
        if (passedOver.contains(HrefKey(card)))
            continue;
        ++unreadable;
        m_token.Meet(TokenReason::CardUnanswered);
    }
}

// A card asked for again that is still the version synced is no change; equal cards of a
// batch (one card under many names) are held once.
void ServerChanges::take(const FetchedCard &card)
{
    const QString href = HrefKey(card.href);
    if (!card.etag.isEmpty() && m_synced.value(href) == card.etag) {
        m_skipped.Forget(card.href);
        return;
    }
    FetchedCard held = card;
    const auto copy = m_copies.constFind(card.data.size());
    if (copy != m_copies.cend() && *copy == card.data)
        held.data = *copy;
    else
        m_copies.insert(card.data.size(), card.data);
    fetched.insert(href, held);
}

ChangesAfterWrites ReadAfterWrites(AddressBookClient &client, const QString &from, const QHash<QString, QString> &own)
{
    ChangesAfterWrites after;
    const auto isOwn = [&](const QUrl &card, const QString &etag) {
        const auto write = own.constFind(HrefKey(card));
        return write != own.cend() && *write == etag;
    };
    after.token = readRounds(client, from, [&](const Changes &changes) {
        for (const CardState &card : changes.changed) {
            if (card.etag.isEmpty() || !isOwn(card.href, card.etag))
                after.others << card.href;
        }
        for (const QUrl &card : changes.removed) {
            if (!isOwn(card, QString()))
                after.others << card;
        }
        for (const SkippedEntry &entry : changes.skipped) {
            const QUrl card = ResolveHref(client.AddressBook(), entry.href);
            if (card.isValid() && IsInside(client.AddressBook(), card))
                after.others << card;
        }
    });
    return after;
}
