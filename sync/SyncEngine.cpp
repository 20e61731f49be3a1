#include "sync/SyncEngine.h"

#include "carddav/AddressBookClient.h"
#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "store/BulkTransaction.h"
#include "store/CardUids.h"
#include "store/ContactTable.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"
#include "sync/SyncRows.h"
#include "sync/ServerChanges.h"
#include "sync/ServerWriter.h"
#include "sync/SkippedEntries.h"
#include "sync/SyncToken.h"
#include "sync/SyncWork.h"

#include <QHash>
#include <QSet>

struct SyncEngine::Phases {
    Phases(const QString &connectionName, DavSession &session, SyncHooks syncHooks)
        : connection(connectionName), state(connectionName), query(connectionName), account(state.Account()),
          client(session, account.book), hooks(std::move(syncHooks)), writer(client, account, summary, syncedByHref),
          skipped(account.book, state.Skipped())
    {
    }

    SyncSummary Run();

    // Phase 1: the contacts and what the last sync left of them.
    void readHere();
    // False when more than half of the contacts that came from the server are gone here
    // and the person keeps their cards.
    bool confirmGoneHere();
    // Phase 2: what changed on the server (ServerChanges); false when the person keeps the
    // contacts of a server that suddenly lists none.
    bool readServer();
    // Phase 3 to 6 a piece at a time, so that the cards are never all held at once: the
    // changed cards fetched 250 at a time, each piece planned, sent and applied before the
    // next is fetched; then the contacts that changed here alone.
    void receiveInPieces();
    void receivePiece(const QList<QUrl> &cards);
    void finishHere();
    void relinkMoved();
    // Whether the server's card can be read; one that cannot is remembered and told once.
    bool readable(const FetchedCard &card, const CardView &view);
    CardView viewOf(const QByteArray &card);
    // Phase 4: a plan for every contact that changed on either side.
    void planFetched();
    void planSynced(const SyncedCard &card, const FetchedCard *server);
    void planNewOnServer(const FetchedCard &card);
    void planUnfetched();
    QString contactNamed(const QString &uid);
    void planNewHere();
    SyncWork &workFor(const QString &key, const QUrl &href);
    // Phase 5 and 6: the server's side, then this side, a piece in one transaction; after
    // the last piece the token.
    void sendAll();
    void readAfterWrites();
    void apply();
    void storeToken();
    void applyOne(SyncWork &work);
    bool rowUntouched(const SyncWork &work);
    void writeRow(const SyncWork &work, const ContactValues &row);
    void countSent(const SyncWork &work);
    void progress(const QString &text) const
    {
        if (hooks.progress)
            hooks.progress(text);
    }

    QString connection;
    SyncState state;
    StaticQuery query;
    SyncAccount account;
    AddressBookClient client;
    SyncHooks hooks;
    SyncSummary summary;
    ServerWriter writer;
    SkippedEntries skipped;
    SyncToken syncToken;

    QHash<QString, ContactValues> rows;
    QHash<QString, SyncedCard> synced;     // by contact key
    QHash<QString, QString> syncedByHref;  // HrefKey to contact key
    std::unique_ptr<ServerChanges> changes;
    QSet<QString> gone;                    // HrefKeys of synced cards the server no longer has
    QHash<QString, QString> goneByUid;     // UIDs of those to their contact keys
    QList<SyncWork> works;                 // of the piece under way
    qsizetype sendsDone = 0;               // of the pieces before
    QSet<QString> planned;                 // contact keys with a plan
    QSet<QString> claimed;                 // contact keys a card of the server was matched to
    QSet<QString> newUids;                 // UIDs of the cards new on the server
    QHash<QString, QString> ownWrites;     // HrefKey to the ETag the sync's write left; empty for a delete
    QHash<const char *, CardView> views;   // the cards of the piece read, each once
};

SyncEngine::SyncEngine(const QString &connectionName, DavSession &session, SyncHooks hooks)
    : m_phases(std::make_unique<Phases>(connectionName, session, std::move(hooks)))
{
}

SyncEngine::~SyncEngine() = default;

SyncSummary SyncEngine::Run()
{
    return m_phases->Run();
}

SyncSummary SyncEngine::Phases::Run()
{
    readHere();
    if (!confirmGoneHere() || !readServer()) {
        summary.declined = true;
        return summary;
    }
    try {
        receiveInPieces();
        finishHere();
        readAfterWrites();
    } catch (...) {
        syncToken.Meet(TokenReason::Stopped);
        apply();
        storeToken();
        throw;
    }
    storeToken();
    return summary;
}

void SyncEngine::Phases::readHere()
{
    progress(QStringLiteral("Looking for changes"));
    rows = SyncRows::ReadAll(connection);
    for (SyncedCard &card : state.Cards()) {
        syncedByHref.insert(HrefKey(card.href), card.key);
        synced.insert(card.key, std::move(card));
    }
}

// A table emptied by another program, a restored empty file or a wrong one looks like a
// person who deleted every contact; the cards on the server go only when the person says so.
bool SyncEngine::Phases::confirmGoneHere()
{
    int goneHere = 0;
    for (auto card = synced.cbegin(); card != synced.cend(); ++card)
        goneHere += rows.contains(card.key()) ? 0 : 1;
    if (2 * qsizetype(goneHere) <= synced.size() || (hooks.confirmDeletedHere && hooks.confirmDeletedHere(goneHere)))
        return true;
    summary.keptOnServer = goneHere;
    return false;
}

bool SyncEngine::Phases::readServer()
{
    QHash<QString, QString> versions;
    for (const SyncedCard &card : std::as_const(synced))
        versions.insert(HrefKey(card.href), card.etag);
    changes = std::make_unique<ServerChanges>(client, account, std::move(versions), skipped, syncToken,
                                              [this](const QString &text) { progress(text); });
    changes->Read();
    return !changes->Emptied() || (hooks.confirmEmptied && hooks.confirmEmptied(int(synced.size())));
}

void SyncEngine::Phases::receiveInPieces()
{
    gone = changes->gone;
    for (const QString &href : std::as_const(gone)) {
        const SyncedCard &card = synced[syncedByHref.value(href)];
        if (!card.uid.isEmpty())
            goneByUid.insert(card.uid, card.key);
    }
    const QList<QUrl> cards = changes->Changed();
    for (qsizetype from = 0; from < cards.size(); from += AddressBookClient::FetchBatch) {
        progress(CountedStep("Receiving", from, cards.size()));
        receivePiece(cards.mid(from, AddressBookClient::FetchBatch));
    }
}

void SyncEngine::Phases::receivePiece(const QList<QUrl> &cards)
{
    changes->Fetch(cards);
    summary.unreadable += std::exchange(changes->unreadable, 0);
    gone.unite(changes->gone);
    relinkMoved();
    planFetched();
    changes->fetched.clear();
    views.clear();
    sendAll();
    apply();
}

// The contacts left: those changed here alone, gone from the server, or new here.
void SyncEngine::Phases::finishHere()
{
    summary.outside += changes->outside;
    summary.unreadable += changes->unreadable;
    planUnfetched();
    planNewHere();
    sendAll();
    apply();
}

// A synced card gone from its href while a card with its UID came under another name
// (another client renamed it, or the server was rebuilt) is the same contact: it follows the
// card, so that it is neither deleted nor doubled.
void SyncEngine::Phases::relinkMoved()
{
    const QHash<QString, FetchedCard> &fetched = changes->fetched;
    for (auto card = fetched.cbegin(); card != fetched.cend() && !goneByUid.isEmpty(); ++card) {
        if (syncedByHref.contains(card.key()))
            continue;
        const QString key = goneByUid.take(viewOf(card->data).uid);
        if (key.isEmpty())
            continue;
        SyncedCard &moved = synced[key];
        gone.remove(HrefKey(moved.href));
        syncedByHref.remove(HrefKey(moved.href));
        moved.href = card->href;
        syncedByHref.insert(card.key(), key);
    }
}

// A card that cannot be read is asked for again by name by the next syncs until it reads
// (the server's copy mended, or a newer Pelmora); the summary tells each version once.
bool SyncEngine::Phases::readable(const FetchedCard &card, const CardView &view)
{
    if (view.readable) {
        skipped.Forget(card.href);
        return true;
    }
    summary.unreadable += skipped.Note(card.href, card.etag) ? 1 : 0;
    syncToken.Meet(TokenReason::EntrySkipped);
    return false;
}

SyncWork &SyncEngine::Phases::workFor(const QString &key, const QUrl &href)
{
    works.append(SyncWork());
    SyncWork &work = works.last();
    work.key = key;
    work.href = href;
    const auto row = rows.constFind(key);
    if (!key.isEmpty() && row != rows.cend()) {
        work.states.here = *row;
        work.rowFingerprint = SyncRows::Fingerprint(*row);
    }
    return work;
}

// The piece's cards: of synced contacts, or new on the server.
void SyncEngine::Phases::planFetched()
{
    const QHash<QString, FetchedCard> &fetched = changes->fetched;
    for (auto card = fetched.cbegin(); card != fetched.cend(); ++card) {
        const QString key = syncedByHref.value(card.key());
        if (key.isEmpty())
            planNewOnServer(*card);
        else
            planSynced(synced[key], &*card);
    }
}

// The synced contacts not fetched that changed here or went from the server.
void SyncEngine::Phases::planUnfetched()
{
    for (const SyncedCard &card : std::as_const(synced)) {
        if (!planned.contains(card.key))
            planSynced(card, nullptr);
    }
}

// A synced contact that changed on either side, with the server's copy at the last sync as
// the common ground.
void SyncEngine::Phases::planSynced(const SyncedCard &card, const FetchedCard *server)
{
    planned.insert(card.key);
    const QString href = HrefKey(card.href);
    const auto row = rows.constFind(card.key);
    const bool hereChanged = row == rows.cend() || SyncRows::Fingerprint(*row) != card.fingerprint;
    const CardView serverCard = server ? viewOf(server->data) : CardView();
    const bool serverChanged = server && readable(*server, serverCard);
    if (!hereChanged && !serverChanged && !gone.contains(href))
        return;
    SyncWork &work = workFor(card.key, card.href);
    work.etag = card.etag;
    work.states.hereChanged = hereChanged;
    work.baseCopy = state.CardCopy(card.key);
    work.states.base = ViewCard(work.baseCopy);
    if (gone.contains(href)) {
        work.states.server = ServerNow::Gone;
    } else if (serverChanged) {
        work.states.server = ServerNow::Changed;
        work.states.serverCard = serverCard;
        work.serverCopy = server->data;
        work.etag = server->etag;
    }
    work.plan = Decide(work.states);
}

// A card the piece holds, read once however many names it has.
CardView SyncEngine::Phases::viewOf(const QByteArray &card)
{
    const auto known = views.constFind(card.constData());
    if (known != views.cend())
        return *known;
    return views.insert(card.constData(), ViewCard(card)).value();
}

// Cards new on the server: a card whose UID names a contact here that is not synced yet
// (written by Pelmora, or imported from a file) becomes that contact, others new contacts.
// A card whose contact another card already stands for is a second copy of it on the
// server (a server that takes a UID twice, and a phone that imported Pelmora's export): it
// is left out and told, never made a second contact here.
void SyncEngine::Phases::planNewOnServer(const FetchedCard &card)
{
    const CardView view = viewOf(card.data);
    if (!readable(card, view))
        return;
    const QString key = contactNamed(view.uid);
    if (synced.contains(key) || claimed.contains(key) || (!view.uid.isEmpty() && newUids.contains(view.uid))) {
        ++summary.doubled;
        syncToken.Meet(TokenReason::DoubledUid);
        return;
    }
    if (!view.uid.isEmpty())
        newUids.insert(view.uid);
    if (!key.isEmpty())
        claimed.insert(key);
    SyncWork &work = workFor(key, card.href);
    work.etag = card.etag;
    work.states.server = ServerNow::Changed;
    work.states.serverCard = view;
    work.serverCopy = card.data;
    work.plan = Decide(work.states);
}

// The contact a card's UID names: Pelmora's own urn:uuid:KEY, or the contact a card of that
// UID became before (imported from a file, or synced with an account before this one).
QString SyncEngine::Phases::contactNamed(const QString &uid)
{
    if (uid.isEmpty())
        return {};
    const auto known = [this](const QString &key) { return rows.contains(key) || synced.contains(key); };
    for (const QString &key : ContactKeysOfUid(uid)) {
        if (known(key))
            return key;
    }
    const QString remembered = CardUids::ContactOf(query, uid);
    return known(remembered) ? remembered : QString();
}

// Contacts never synced: each is sent once, under its UID's name.
void SyncEngine::Phases::planNewHere()
{
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        if (synced.contains(row.key()) || claimed.contains(row.key()))
            continue;
        SyncWork &work = workFor(row.key(), client.NewCardUrl(ServerWriter::UidOf(row.key())));
        work.states.server = ServerNow::Gone;
        work.plan = Decide(work.states);
    }
}

// The contacts that need nothing of the server are done at once; then each write, and the
// server's copies of the cards written.
void SyncEngine::Phases::sendAll()
{
    QList<SyncWork *> sending;
    for (SyncWork &work : works) {
        if (work.plan.send == ContactPlan::Send::Nothing)
            writer.Keep(work);
        else
            sending << &work;
    }
    if (sending.isEmpty())
        return;
    for (qsizetype i = 0; i < sending.size(); ++i) {
        progress(CountedStep("Sending", sendsDone + i, sendsDone + sending.size()));
        writer.Send(*sending.at(i));
    }
    sendsDone += sending.size();
    progress(QStringLiteral("Reading back the cards sent"));
    writer.ReadBack(sending);
}

// The server's own writes are no news to the next sync, but a server may leave out of the
// changes since a token a card made and deleted after it: the token is asked for again after
// the writes, and what another device changed meanwhile is asked for by name next time.
void SyncEngine::Phases::readAfterWrites()
{
    if (!account.syncCollection || ownWrites.isEmpty())
        return;
    progress(QStringLiteral("Asking the server where it stands"));
    const ChangesAfterWrites after = ReadAfterWrites(client, syncToken.Reached(), ownWrites);
    syncToken.Reach(after.token);
    for (const QUrl &card : after.others) {
        skipped.AskAgain(card);
        syncToken.Meet(TokenReason::ChangedWhileWriting);
    }
}

// What this side takes from a piece, in one transaction: a crash at any moment leaves the
// file before or after it, and the next sync, from the token stored before, finds the
// cards applied already unchanged.
void SyncEngine::Phases::apply()
{
    if (works.isEmpty())
        return;
    progress(QStringLiteral("Saving the contacts"));
    BulkTransaction transaction(connection);
    for (SyncWork &work : works) {
        if (work.written)
            ownWrites.insert(HrefKey(work.href), work.finalEtag);
        else if (work.done && work.plan.send == ContactPlan::Send::Delete)
            ownWrites.insert(HrefKey(work.href), QString());
        if (work.done)
            applyOne(work);
    }
    transaction.Commit();
    works.clear();
}

// The token, once everything up to it is applied, with the entries passed over.
void SyncEngine::Phases::storeToken()
{
    if (skipped.Overflowed())
        syncToken.Meet(TokenReason::TooManySkipped);
    BulkTransaction transaction(connection);
    if (const std::optional<QString> token = syncToken.ToStore())
        state.StoreToken(*token);
    state.StoreSkipped(skipped.Remembered());
    transaction.Commit();
}

// A row another program changed while the sync ran is left as it is now: its change is
// found next time. The server's side of it is stored all the same when it was written.
void SyncEngine::Phases::applyOne(SyncWork &work)
{
    const ContactPlan &plan = work.plan;
    const bool newKey = work.key.isEmpty();
    if (newKey)
        work.key = NewContactKey();
    const bool untouched = newKey || plan.here == ContactPlan::Here::Keep || rowUntouched(work);
    countSent(work);
    if (!untouched && !work.written)
        return;
    summary.conflicts += plan.conflicts.isEmpty() ? 0 : 1;
    if (plan.forget) {
        state.ForgetCard(work.key);
    } else {
        const CardView view = ViewCard(work.finalCopy);
        if (untouched && plan.here == ContactPlan::Here::Write)
            writeRow(work, view.row);
        state.StoreCard({work.key, work.href, work.finalEtag, view.uid, SyncRows::Fingerprint(view.row)},
                        work.finalCopy);
    }
    if (untouched && plan.here == ContactPlan::Here::Delete) {
        SyncRows::Delete(query, work.key);
        ++summary.deleted;
    }
}

// Whether the row is still as the sync read it.
bool SyncEngine::Phases::rowUntouched(const SyncWork &work)
{
    const ContactValues now = SyncRows::Read(query, work.key);
    return (now.isEmpty() ? QByteArray() : SyncRows::Fingerprint(now)) == work.rowFingerprint;
}

// The row takes what the server's copy holds; a contact counts as received when that
// changes it.
void SyncEngine::Phases::writeRow(const SyncWork &work, const ContactValues &row)
{
    if (work.states.here && SameFields(*work.states.here, row))
        return;
    SyncRows::Write(query, work.key, work.states.here ? SyncRows::KeepingText(*work.states.here, row) : row);
    summary.received += work.states.server == ServerNow::Changed ? 1 : 0;
}

void SyncEngine::Phases::countSent(const SyncWork &work)
{
    summary.sent += work.written ? 1 : 0;
    summary.deleted += work.plan.send == ContactPlan::Send::Delete ? 1 : 0;
}
