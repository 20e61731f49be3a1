#pragma once

#include "sync/SyncState.h"
#include "sync/SyncSummary.h"

#include <QString>
#include <functional>
#include <memory>

class DavSession;

// What a sync asks of the person while it runs.
struct SyncHooks {
    // What it does now, in words ("Receiving 1,200 of 10,000 contacts").
    std::function<void(const QString &)> progress;
    // The server's address book lists no cards, while this many contacts came from it:
    // true deletes them here too. Without an answer nothing is deleted.
    std::function<bool(int synced)> confirmEmptied;
    // More than half of the contacts that came from the server (this many) are gone here at
    // once, or all of them: true deletes their cards on the server too. Without an answer
    // nothing is synchronized.
    std::function<bool(int gone)> confirmDeletedHere;
};

// One two-way sync of the contacts in contacts.dat with the account's address book, in
// fixed phases: what changed here (each row against the fingerprint the last sync left),
// what changed on the server (from the sync token, or a full listing), then a piece at a
// time the changed cards fetched, a plan for each contact (Decide), the server's cards
// written and what applies here written in one transaction; last the token the server
// gives after those writes, once everything up to it is applied.
//
// A failure part-way (the connection, a timeout, Cancel, the server's refusal) keeps what
// is consistent: the contacts whose server side is done are applied, the token is not
// moved, and the next sync takes up the rest without doubling anything. Throws DavError or
// DatabaseError; a contact the server refuses alone (too large, a UID it holds elsewhere)
// is told in the summary and left for the next sync.
class SyncEngine {
public:
    SyncEngine(const QString &connectionName, DavSession &session, SyncHooks hooks = {});
    ~SyncEngine();
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    SyncSummary Run();

private:
    struct Phases;
    std::unique_ptr<Phases> m_phases;
};
