/*
 * Carries out each contact's plan on the server. Send tries sendOnce; a DavError goes to recover,
 * which may refetch the card or find it under its UID and change the SyncWork's states, and the
 * plan is then made again with Decide and tried again, up to MaxAttempts rounds. Keep and sendOnce
 * set finalCopy, finalEtag and done. leave clears done and adds the reason to the summary's
 * problems. ReadBack runs after the sends and swaps finalCopy for the server's stored copy where
 * the ETag still matches.
 */
#include "sync/ServerWriter.h"

#include "carddav/AddressBookClient.h"
#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "store/ContactTable.h"
#include "sync/SyncState.h"
#include "sync/SyncSummary.h"
#include "sync/SyncWork.h"
#include "vcard/CardPatch.h"
#include "vcard/VCardWriter.h"

namespace {

using Send = ContactPlan::Send;

// The name shown in a problem: the row here, else the server's card. A blank name falls back to
// the href's last segment, so a nameless card at .../abc.vcf is shown as "abc.vcf".
QString nameOf(const SyncWork &work)
{
    const QString column = QLatin1String(NameField.column);
    const QString name = work.states.here ? work.states.here->value(column) : work.states.serverCard.row.value(column);
    return name.trimmed().isEmpty() ? work.href.fileName() : name.trimmed();
}

} // namespace

ServerWriter::ServerWriter(AddressBookClient &client, const SyncAccount &account, SyncSummary &summary,
                           const QHash<QString, QString> &syncedHrefs)
    : m_client(client), m_account(account), m_summary(summary), m_syncedHrefs(syncedHrefs)
{
}

// The card is built from a contact holding only its key, so the UID is the one CardFromContact
// derives from that key. The key itself is returned when no UID property comes out.
QString ServerWriter::UidOf(const QString &key)
{
    ContactValues contact;
    contact.insert(QLatin1String(KeyColumn), key);
    for (const VCardProperty &property : CardFromContact(contact)) {
        if (property.name == u"UID")
            return property.Text();
    }
    return key;
}

void ServerWriter::Keep(SyncWork &work)
{
    // A changed server card is the current one; otherwise the copy the last sync left still
    // stands.
    const bool changed = work.states.server == ServerNow::Changed;
    work.finalCopy = changed ? work.serverCopy : work.baseCopy;
    work.finalEtag = work.etag;
    work.done = true;
}

void ServerWriter::Send(SyncWork &work)
{
    // Each round tries the plan. A false from sendOnce, or an error recover turned into new
    // states, leads Decide to plan again from them.
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        try {
            if (sendOnce(work))
                return;
        } catch (const DavError &error) {
            // Every false path of recover has already called leave, so returning here tells the
            // contact once.
            if (!recover(work, error))
                return;
        }
        work.plan = Decide(work.states);
    }
    leave(work, QStringLiteral("its card kept changing on the server."));
}

// Whether the plan's write is done; false when the plan changed without a request made.
bool ServerWriter::sendOnce(SyncWork &work)
{
    switch (work.plan.send) {
    case Send::Nothing:
        Keep(work);
        return true;
    case Send::Delete:
        m_client.Remove(work.href, work.etag);
        work.done = true;
        return true;
    case Send::Create:
    case Send::Update: {
        const std::optional<QByteArray> card = cardToSend(work);
        if (!card) {
            leave(work, QStringLiteral("its card on the server holds more than Pelmora can change without losing some of "
                                       "it; change the contact on the device that made the card."));
            return true;
        }
        // The Update is conditional on work.etag. When the card moved on since, the error reaches
        // recover as PreconditionFailed, which refetches the card.
        const WriteResult result = work.plan.send == Send::Create ? m_client.Create(work.href, *card)
                                                                  : m_client.Update(work.href, work.etag, *card);
        work.finalCopy = *card;
        work.finalEtag = result.etag;
        // Only written works are read back by ReadBack.
        work.written = true;
        work.done = true;
        return true;
    }
    }
    return false;
}

// The server's answer turned into a new state of the contact; false when the contact is
// left for the next sync.
bool ServerWriter::recover(SyncWork &work, const DavError &error)
{
    switch (error.kind()) {
    case DavErrorKind::PreconditionFailed:
        return refetch(work);
    case DavErrorKind::NotFound:
        // The card vanished. Clearing the ETag and marking it Gone lets Decide plan again, for
        // instance a create where the contact changed here.
        work.states.server = ServerNow::Gone;
        work.etag.clear();
        return true;
    case DavErrorKind::UidConflict:
        return findUid(work, error);
    case DavErrorKind::TooLarge:
        leave(work, QStringLiteral("the server refused its card as too large."));
        return false;
    case DavErrorKind::Conflict:
        leave(work, QStringLiteral("the server refused its card as a conflict."));
        return false;
    default:
        // Any other error ends Send and reaches the caller.
        throw error;
    }
}

// A new card as the export writes it; a card the server had, with the changed fields put in.
// Nothing where that card cannot take them without losing what else it holds: it is not
// written over with less.
std::optional<QByteArray> ServerWriter::cardToSend(const SyncWork &work) const
{
    const ContactStates &states = work.states;
    // The server's newer card is patched first, so its fields beyond the plan survive. Without it
    // the last synced copy is patched, and a contact with neither gets a new card.
    if (states.server == ServerNow::Changed)
        return PatchCard(work.serverCopy, work.plan.fields);
    if (states.base)
        return PatchCard(work.baseCopy, work.plan.fields);
    return newCard(work);
}

QByteArray ServerWriter::newCard(const SyncWork &work) const
{
    ContactValues contact = work.plan.fields;
    contact.insert(QLatin1String(KeyColumn), work.key);
    QByteArray card;
    VCardWriter::AppendCard(card, CardFromContact(contact));
    // VCardWriter writes 3.0. For a 4.0 account only the VERSION line is swapped, matched with its
    // CRLFs so that only a whole line changes.
    if (m_account.vcardVersion == QLatin1String("4.0"))
        card.replace("\r\nVERSION:3.0\r\n", "\r\nVERSION:4.0\r\n");
    return card;
}

// The card as the server holds it now; false when it cannot be read, and the contact is left.
bool ServerWriter::refetch(SyncWork &work)
{
    try {
        const FetchedCard card = m_client.Get(work.href);
        const CardView view = ViewCard(card.data);
        if (!view.readable) {
            leave(work, QStringLiteral("its card on the server cannot be read."));
            return false;
        }
        // The fetched card becomes the server's state with its ETag, so the next plan merges
        // against it and the next Update is conditional on it.
        work.states.server = ServerNow::Changed;
        work.states.serverCard = view;
        work.serverCopy = card.data;
        work.etag = card.etag;
    } catch (const DavError &error) {
        // Only NotFound is absorbed: the card went meanwhile.
        if (error.kind() != DavErrorKind::NotFound)
            throw;
        work.states.server = ServerNow::Gone;
        work.etag.clear();
    }
    return true;
}

// The card that holds the contact's UID under another name becomes the contact's card,
// unless another contact is synced with it. The server may name it; a name outside the
// address book is not taken, and the book is searched instead.
bool ServerWriter::findUid(SyncWork &work, const DavError &error)
{
    // A synced contact keeps its base card's UID. A new one uses the UID its card is written with.
    const QString uid = work.states.base ? work.states.base->uid : UidOf(work.key);
    QUrl found = IsInside(m_client.AddressBook(), error.href()) ? error.href() : QUrl();
    if (!found.isValid()) {
        QList<QUrl> unknown;
        // Only cards no other contact is synced with are fetched, a batch at a time. Fetching
        // stops after the batch in which the first card with this UID is found.
        for (const CardState &card : m_client.List().cards) {
            if (!m_syncedHrefs.contains(HrefKey(card.href)))
                unknown << card.href;
        }
        for (qsizetype from = 0; from < unknown.size() && !found.isValid(); from += AddressBookClient::FetchBatch)
            m_client.Fetch(unknown.mid(from, AddressBookClient::FetchBatch), [&](const FetchedCard &card) {
                if (!found.isValid() && ViewCard(card.data).uid == uid)
                    found = card.href;
            });
    }
    // A card another contact is synced with cannot be taken. This can happen when the server named
    // it.
    if (!found.isValid() || m_syncedHrefs.contains(HrefKey(found))) {
        leave(work, QStringLiteral("another card on the server has the same UID."));
        return false;
    }
    // The contact moves to the found card, and refetch loads that card as the server's current
    // one, so the next plan updates it in place.
    work.href = found;
    return refetch(work);
}

void ServerWriter::leave(SyncWork &work, const QString &reason)
{
    // With done false, the contact is not applied here.
    work.done = false;
    m_summary.problems << QStringLiteral("%1 was not synchronized: %2").arg(nameOf(work), reason);
}

void ServerWriter::ReadBack(const QList<SyncWork *> &works)
{
    QHash<QString, SyncWork *> written;
    QList<QUrl> hrefs;
    for (SyncWork *work : works) {
        if (work->written) {
            written.insert(HrefKey(work->href), work);
            hrefs << work->href;
        }
    }
    for (qsizetype from = 0; from < hrefs.size(); from += AddressBookClient::FetchBatch) {
        m_client.Fetch(hrefs.mid(from, AddressBookClient::FetchBatch), [&](const FetchedCard &card) {
            SyncWork *work = written.value(HrefKey(card.href));
            // The server's copy is taken only when its ETag is the one the write returned, or the
            // write returned none. If Update returned "e5" and the fetch brings "e6", finalCopy
            // stays the card sent.
            if (work && (work->finalEtag.isEmpty() || work->finalEtag == card.etag)) {
                work->finalCopy = card.data;
                work->finalEtag = card.etag;
            }
        });
    }
}
