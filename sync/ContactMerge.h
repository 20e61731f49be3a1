#pragma once

#include "store/CellValue.h"
#include "sync/DuplicateMerge.h"

#include <QString>
#include <QStringList>

#include <vector>

// One row of a table exactly as stored: its rowid among its columns, every cell's kind and
// bytes.
struct SavedRow {
    QStringList columns;
    QList<CellValue> cells;
};

// What a merge replaced, so that Undo can put it back: the contacts' rows, and the sync's
// rows that name them as the merge found them and as it left them.
struct MergeRecord {
    QString kept;                    // the key of the merged contact
    std::vector<SavedRow> contacts; // as they were, in the order merged
    std::vector<SavedRow> before;   // sync_cards and card_uids rows of the keys before the merge
    std::vector<SavedRow> after;    // the same after it
};

struct MergeOutcome {
    bool merged = false;    // false when fewer than two of the contacts were still there
    QStringList vanished;   // the keys of contacts gone meanwhile, left out
    QStringList leftOut;    // sentences on what the kept card could not take (a second photo)
    MergeRecord record;
};

// Makes one contact of the contacts under keys, as they are stored now (one another program
// deleted meanwhile is left out), in one transaction: a crash leaves the file before or after
// it. The first key's row takes the merged fields (choices index keys), the others' rows go.
// Their sync rows stay, so that the next sync deletes their cards; where the kept contact
// has no card of its own, it takes over the first of theirs, so that it is sent as a change
// to that card. What the others' cards hold without a field is carried into that card
// (CarryInto), and the notes keep what it cannot take. Throws DatabaseError.
MergeOutcome MergeContacts(const QString &connectionName, const QStringList &keys, const FieldChoices &choices);

// Puts the contacts back as the record holds them, every cell, key and rowid (the place in
// the list), with their sync rows, in one transaction. Where a sync has run since the merge
// (its sync rows are no longer as the merge left them) the rows alone come back, as a local
// change the next sync sends. Throws DatabaseError.
void UndoMerge(const QString &connectionName, const MergeRecord &record);
