#include "ui/main/FinderFollow.h"

#include "store/ContactFinder.h"
#include "ui/main/ContactList.h"

// The changes are read before the index is asked: a commit of another program between the
// two then shows in the changes after the command.
FinderFollow::FinderFollow(ContactFinder *finder, QString connectionName)
    : m_finder(finder)
    , m_connectionName(std::move(connectionName))
{
    if (!m_finder)
        return;
    m_before = ReadFileChanges(m_connectionName);
    m_inStep = m_finder->InStep();
}

// The list followed only rows of exact text under a key that alone is unique; the order
// by name must also be one the index can follow.
bool FinderFollow::CanFollow(const ContactList &list, bool &tiesByKey) const
{
    if (!m_inStep || !list.FollowedOneRow())
        return false;
    const FileChanges now = ReadFileChanges(m_connectionName);
    if (now.rows != m_before.rows + 1 || now.fileVersion != m_before.fileVersion)
        return false;
    // A list that followed one row was read with the file's shape as it still is.
    const ListShape &shape = list.Shape();
    tiesByKey = shape.ties == ListShape::Ties::KeyThenRowid;
    return shape.rowids && shape.onlyKeyUnique && shape.ties != ListShape::Ties::Unknown;
}

// A commit of another program after the check may stand in the file the index took its
// row and version from: the index is then read again.
void FinderFollow::Follow(const ContactList &list, const std::function<void(bool)> &change)
{
    bool tiesByKey = false;
    if (!m_finder || !CanFollow(list, tiesByKey))
        return;
    change(tiesByKey);
    if (ReadFileChanges(m_connectionName).fileVersion != m_before.fileVersion)
        m_finder->ReadAgain();
}

void FinderFollow::RowStored(const ContactList &list, const QString &key)
{
    Follow(list, [&](bool tiesByKey) { m_finder->RowStored(key, tiesByKey); });
}

void FinderFollow::RowDeleted(const ContactList &list, const QString &key)
{
    Follow(list, [&](bool) { m_finder->RowDeleted(key); });
}
