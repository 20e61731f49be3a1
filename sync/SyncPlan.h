#pragma once

#include "sync/FieldMerge.h"
#include "vcard/CardView.h"

#include <QStringList>
#include <optional>

// The server's card of a contact now, against the copy the last sync left.
enum class ServerNow { Unchanged, Changed, Gone };

// The three states a contact's plan is made from: this side now, the server now, and the
// last synced state.
struct ContactStates {
    std::optional<ContactValues> here;  // the row now; none when it is not here (deleted, or new on the server)
    bool hereChanged = false;           // the row differs from what the last sync left
    std::optional<CardView> base;       // the server's copy at the last sync; none when never synced
    ServerNow server = ServerNow::Unchanged;
    CardView serverCard;                // the server's copy now, when Changed
};

// What a sync does with one contact.
struct ContactPlan {
    enum class Send { Nothing, Create, Update, Delete };
    enum class Here { Keep, Write, Delete };
    Send send = Send::Nothing;
    Here here = Here::Keep;
    bool forget = false;   // the contact is synced no more (deleted on both sides)
    ContactValues fields;  // what both sides hold afterwards (EditableOfCard's fields)
    QStringList conflicts; // fields changed on both sides, kept both
};

// Decides from the three states alone, so that every case can be checked on its own:
// a change on one side goes to the other; changes on both are merged field by field; a
// contact deleted on one side and changed on the other stays on both with the change; one
// deleted on one side and untouched on the other goes from both.
ContactPlan Decide(const ContactStates &states);

// Whether two sets of fields hold the same twelve values (a missing one is empty), line
// breaks of any convention alike.
bool SameFields(const ContactValues &a, const ContactValues &b);
