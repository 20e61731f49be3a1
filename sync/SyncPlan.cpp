#include "sync/SyncPlan.h"

#include "store/ContactTable.h"
#include "sync/SyncRows.h"

namespace {

using Send = ContactPlan::Send;
using Here = ContactPlan::Here;

ContactPlan plan(Send send, Here here, ContactValues fields = {})
{
    ContactPlan made;
    made.send = send;
    made.here = here;
    made.fields = std::move(fields);
    return made;
}

ContactPlan forgotten(Send send, Here here)
{
    ContactPlan made = plan(send, here);
    made.forget = true;
    return made;
}

// Both sides end with the merged fields: the server is sent them where its copy differs.
ContactPlan merged(const ContactValues &here, const ContactValues &base, const ContactValues &server)
{
    MergedFields fields = MergeFields(here, base, server);
    const Send send = SameFields(fields.fields, server) ? Send::Nothing : Send::Update;
    ContactPlan made = plan(send, Here::Write, std::move(fields.fields));
    made.conflicts = std::move(fields.conflicts);
    return made;
}

// A contact the last sync did not leave: new here, new on the server, or both when the
// server's card names a contact here (never merged before, so nothing counts as common).
// A contact imported from a file of the same card shows in its notes the lines that card
// shows: measured against the server's card, they are no note of the person's.
ContactPlan unsynced(const ContactStates &states)
{
    const bool onServer = states.server == ServerNow::Changed;
    if (!states.here)
        return onServer ? plan(Send::Nothing, Here::Write, EditableOfCard(states.serverCard))
                        : forgotten(Send::Nothing, Here::Keep);
    const ContactValues here = EditableOfRow(*states.here, onServer ? &states.serverCard : nullptr);
    if (!onServer)
        return plan(Send::Create, Here::Write, here);
    return merged(here, {}, EditableOfCard(states.serverCard));
}

} // namespace

ContactPlan Decide(const ContactStates &states)
{
    if (!states.base)
        return unsynced(states);
    const CardView &base = *states.base;
    if (!states.here) {
        switch (states.server) {
        case ServerNow::Unchanged:
            return forgotten(Send::Delete, Here::Keep);
        case ServerNow::Changed: // changed there, deleted here: the change wins
            return plan(Send::Nothing, Here::Write, EditableOfCard(states.serverCard));
        case ServerNow::Gone:
            return forgotten(Send::Nothing, Here::Keep);
        }
    }
    const ContactValues here = states.hereChanged ? EditableOfRow(*states.here, &base) : EditableOfCard(base);
    if (states.server == ServerNow::Gone) // changed here, deleted there: the change wins
        return states.hereChanged ? plan(Send::Create, Here::Write, here) : forgotten(Send::Nothing, Here::Delete);
    const bool serverChanged = states.server == ServerNow::Changed;
    ContactPlan made = merged(here, EditableOfCard(base), EditableOfCard(serverChanged ? states.serverCard : base));
    if (!states.hereChanged && !serverChanged)
        made.here = Here::Keep;
    return made;
}

bool SameFields(const ContactValues &a, const ContactValues &b)
{
    for (const ContactField &field : ContactFields) {
        const QString column = QLatin1String(field.column);
        if (SyncRows::Meaning(a.value(column)) != SyncRows::Meaning(b.value(column)))
            return false;
    }
    return true;
}
