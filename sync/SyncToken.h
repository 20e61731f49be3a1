#pragma once

#include <QString>
#include <optional>

// What a sync met that bears on the sync token it reached.
enum class TokenReason {
    EntrySkipped,        // an entry that could not be read: remembered, asked for by name next time
    OutsideBook,         // an entry outside the address book: remembered, never asked for
    ChangedWhileWriting, // another device's change seen after the sync's own writes: asked for by name
    CardUnanswered,      // a card asked for that the answer left out
    DoubledUid,          // a second card with a contact's UID: told by every sync until one is left
    TooManySkipped,      // more entries passed over than a sync remembers
    Stopped,             // the sync ended part-way
};

// Whether the token may move past what was met: the one table of reasons. Whatever the
// next sync could not learn from the token's changes alone must be remembered or keep the
// token where it was.
bool TokenMovesPast(TokenReason reason);

// The token a sync stores: the last one it reached, unless a reason met keeps the stored
// one where it was, so that the next sync asks again from there.
class SyncToken {
public:
    void Reach(const QString &token) { m_reached = token; }
    void Meet(TokenReason reason) { m_held = m_held || !TokenMovesPast(reason); }
    const QString &Reached() const { return m_reached; }
    // The token to store; none when the stored one stays.
    std::optional<QString> ToStore() const;

private:
    QString m_reached;
    bool m_held = false;
};
