#include "ui/main/FinderFollow.h"

#include "store/ContactFinder.h"
#include "store/ListShape.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"
#include "ui/main/ContactList.h"

// The changes are read before the index is asked: a commit of another program between the
// two then shows in the changes after the command.
FinderFollow::FinderFollow(ContactFinder *finder, QString connectionName)
    : m_finder(finder)
    , m_connectionName(std::move(connectionName))
{
    if (!m_finder)
        return;
    m_before = ReadChanges();
    m_inStep = m_finder->InStep();
}

FinderFollow::Changes FinderFollow::ReadChanges() const
{
    StaticQuery query(m_connectionName);
    OpenQuery(query, Statements::ListChanges);
    return {query.Cell(0).integer(), query.Cell(1).integer()};
}

// The list followed only rows of exact text under a key that alone is unique; the order
// by name must also be one the index can follow.
bool FinderFollow::CanFollow(const ContactList &list, bool &tiesByKey) const
{
    if (!m_inStep || !list.FollowedOneRow())
        return false;
    const Changes now = ReadChanges();
    if (now.rows != m_before.rows + 1 || now.fileVersion != m_before.fileVersion)
        return false;
    const ListShape shape = ReadListShape(m_connectionName);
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
    if (ReadChanges().fileVersion != m_before.fileVersion)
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
