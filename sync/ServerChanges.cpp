#include "sync/ServerChanges.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "sync/SyncState.h"

#include <QLocale>

namespace {

// Cards asked for in one multiget: large enough that a request's round trip is little of
// its time, small enough that an answer stays a few hundred kilobytes.
constexpr int FetchBatch = 250;
// Rounds of a sync-collection answer the server cut short before the sync gives up.
constexpr int MaxTruncatedRounds = 1000;

} // namespace

QString CountedStep(const char *doing, qsizetype done, qsizetype total)
{
    const QLocale numbers(QLocale::English);
    return QStringLiteral("%1 %2 of %3 contacts").arg(QLatin1String(doing), numbers.toString(done), numbers.toString(total));
}

ServerChanges::ServerChanges(AddressBookClient &client, const SyncAccount &account, QHash<QString, QString> synced,
                             std::function<void(const QString &)> progress)
    : m_client(client), m_account(account), m_synced(std::move(synced)), m_progress(std::move(progress))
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
        gone.clear();
        m_listed.clear();
        readListing();
    }
}

// The changes since the token; a first sync asks from the start, which lists every card.
void ServerChanges::readChanges(const QString &from)
{
    token = from;
    for (int round = 0; round < MaxTruncatedRounds; ++round) {
        const Changes changes = m_client.ChangesSince(token);
        for (const CardState &card : changes.changed)
            noteListed(card);
        for (const QUrl &card : changes.removed) {
            if (m_synced.contains(HrefKey(card)))
                gone.insert(HrefKey(card));
            m_changed.remove(HrefKey(card));
        }
        noteSkipped(changes.skipped, changes.stray.count);
        token = changes.token;
        if (!changes.truncated || token.isEmpty())
            break;
    }
    if (from.isEmpty())
        goneUnlisted();
}

// Every card with its version.
void ServerChanges::readListing()
{
    m_progress(QStringLiteral("Listing the contacts on the server"));
    const Listing listing = m_client.List();
    for (const CardState &card : listing.cards)
        noteListed(card);
    noteSkipped(listing.skipped, listing.stray.count);
    goneUnlisted();
    token = listing.token;
}

// A card whose version is the one the last sync left has not changed; one without a
// version that can be compared is taken as changed.
void ServerChanges::noteListed(const CardState &card)
{
    const QString href = HrefKey(card.href);
    gone.remove(href);
    m_listed.insert(href);
    const auto synced = m_synced.constFind(href);
    if (synced != m_synced.cend() && !card.etag.isEmpty() && *synced == card.etag)
        m_changed.remove(href);
    else
        m_changed.insert(href, card);
}

// An entry the server named but Pelmora cannot take is still on the server: its contact is
// not deleted here, and the token stays where it was, so that the next sync asks again.
void ServerChanges::noteSkipped(const QList<SkippedEntry> &entries, qsizetype stray)
{
    for (const SkippedEntry &entry : entries) {
        const QUrl card = ResolveHref(m_client.AddressBook(), entry.href);
        if (card.isValid()) {
            gone.remove(HrefKey(card));
            m_listed.insert(HrefKey(card));
        }
    }
    unreadable += int(entries.size() + stray);
    tokenSafe = tokenSafe && entries.isEmpty() && stray == 0;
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

// A card the answer left out, or one that cannot be read, keeps the token where it was, so
// that the next sync asks for it again.
void ServerChanges::Fetch()
{
    const QList<CardState> cards = m_changed.values();
    for (qsizetype from = 0; from < cards.size(); from += FetchBatch) {
        m_progress(CountedStep("Receiving", from, cards.size()));
        QList<QUrl> batch;
        for (qsizetype i = from; i < qMin(from + FetchBatch, cards.size()); ++i)
            batch << cards.at(i).href;
        const FetchResult result = m_client.Fetch(batch, [this](const FetchedCard &card) { fetched.insert(HrefKey(card.href), card); });
        for (const QUrl &card : result.gone) {
            if (m_synced.contains(HrefKey(card)))
                gone.insert(HrefKey(card));
        }
        unreadable += int(result.skipped.size() + result.stray.count);
        tokenSafe = tokenSafe && result.unanswered.isEmpty() && result.skipped.isEmpty() && result.stray.count == 0;
    }
    m_progress(CountedStep("Receiving", cards.size(), cards.size()));
}
