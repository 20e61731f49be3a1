/*
 * Decides which reasons keep the stored sync token where it was, and gives the token to store.
 */
#include "sync/SyncToken.h"

bool TokenMovesPast(TokenReason reason)
{
    switch (reason) {
    case TokenReason::EntrySkipped:
    case TokenReason::OutsideBook:
    case TokenReason::ChangedWhileWriting:
        return true;
    case TokenReason::CardUnanswered:
    case TokenReason::DoubledUid:
    case TokenReason::TooManySkipped:
    case TokenReason::Stopped:
        return false;
    }
    // Reached only for a value outside the enum, which then holds the token.
    return false;
}

std::optional<QString> SyncToken::ToStore() const
{
    if (m_held)
        return std::nullopt;
    return m_reached;
}
