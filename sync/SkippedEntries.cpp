/*
 * Remembers passed-over entries in a hash keyed by keyOf, next to a set of the keys named during
 * this sync. Note, AskAgain and Forget all mark a key as named. ToAskAgain and ForgetUnnamed read
 * that set, so they depend on the sync's listing or changes having been named first.
 */
#include "sync/SkippedEntries.h"

#include "carddav/DavHref.h"

SkippedEntries::SkippedEntries(const QUrl &book, const QList<RememberedEntry> &remembered)
    : m_book(book)
{
    for (const RememberedEntry &entry : remembered) {
        // A stored href that does not parse strictly is keyed by its text as stored.
        const QUrl url(entry.href, QUrl::StrictMode);
        m_entries.insert(url.isValid() ? keyOf(url) : entry.href, entry);
    }
}

bool SkippedEntries::Inside(const QUrl &url) const
{
    return url.isValid() && IsInside(m_book, url);
}

// Cards inside the book by their decoded path, as every href is compared; others by their text.
QString SkippedEntries::keyOf(const QUrl &url) const
{
    return Inside(url) ? HrefKey(url) : url.toString(QUrl::FullyEncoded);
}

QList<QUrl> SkippedEntries::ToAskAgain() const
{
    QList<QUrl> cards;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        const QUrl card(entry->href, QUrl::StrictMode);
        if (!m_named.contains(entry.key()) && Inside(card))
            cards << card;
    }
    return cards;
}

bool SkippedEntries::Note(const QString &href, const QString &etag)
{
    const QUrl url = ResolveHref(m_book, href);
    // An href that does not resolve against the book is remembered under its own text.
    return url.isValid() ? Note(url, etag) : remember(href, {href, etag, true});
}

bool SkippedEntries::Note(const QUrl &card, const QString &etag)
{
    return remember(keyOf(card), {card.toString(QUrl::FullyEncoded), etag, true});
}

void SkippedEntries::AskAgain(const QUrl &card)
{
    remember(keyOf(card), {card.toString(QUrl::FullyEncoded), QString(), false});
}

// True when the entry is to be told.
bool SkippedEntries::remember(const QString &key, RememberedEntry entry)
{
    m_named.insert(key);
    const auto known = m_entries.find(key);
    if (known != m_entries.end()) {
        // If "e1" was told before, a Note with "e2" is news and a Note with "e1" is not. An
        // AskAgain entry, whose told flag is false, is never news.
        const bool news = entry.told && (!known->told || known->etag != entry.etag);
        *known = std::move(entry);
        return news;
    }
    // At MaxRemembered a new entry is dropped and the overflow flagged, but it is still reported
    // as to be told.
    if (m_entries.size() >= MaxRemembered) {
        m_overflowed = true;
        return entry.told;
    }
    m_entries.insert(key, entry);
    return entry.told;
}

void SkippedEntries::Forget(const QUrl &card)
{
    Named(card);
    m_entries.remove(keyOf(card));
}

void SkippedEntries::ForgetUnnamed()
{
    // Entries from earlier syncs that nothing named since are erased. erase returns the next
    // iterator.
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (m_named.contains(entry.key()))
            ++entry;
        else
            entry = m_entries.erase(entry);
    }
}
