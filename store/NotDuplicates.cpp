/*
 * Keeps the set-aside groups of contact keys both in memory and in not_duplicates: the constructor
 * loads every row, SetAside answers from memory alone, and Remember writes a new group in one
 * transaction before adding it to memory.
 */
#include "store/NotDuplicates.h"

#include "store/BulkTransaction.h"
#include "store/PreparedStatement.h"

namespace {
const QString CreateTable = QStringLiteral(
    "create table if not exists not_duplicates (grp INTEGER not null, pkcontact TEXT not null, primary key (grp, pkcontact))");
} // namespace

NotDuplicates::NotDuplicates(const QString &connectionName)
    : m_connectionName(connectionName)
{
    // A file where nothing was ever set aside has no table, so the map stays empty.
    PreparedStatement exists(connectionName,
                             QStringLiteral("select 1 from sqlite_master where type='table' and name='not_duplicates'"));
    exists.Bind({});
    if (!exists.Next())
        return;
    exists.Reset();
    PreparedStatement rows(connectionName, QStringLiteral("select grp,pkcontact from not_duplicates"));
    rows.Bind({});
    while (rows.Next())
        m_groupsOf[rows.Value(1)] << rows.Integer(0);
}

bool NotDuplicates::SetAside(const QStringList &keys) const
{
    if (keys.isEmpty())
        return false;
    // A group holding all the keys holds the first one, so only its groups are tried: with A in
    // groups 1 and 3 and B in group 3, group 3 gives true.
    for (qint64 group : m_groupsOf.value(keys.first())) {
        bool all = true;
        for (const QString &key : keys)
            all = all && m_groupsOf.value(key).contains(group);
        if (all)
            return true;
    }
    return false;
}

void NotDuplicates::Remember(const QStringList &keys)
{
    BulkTransaction transaction(m_connectionName);
    PreparedStatement(m_connectionName, CreateTable).Execute({});
    // The new group is one past the highest, or 1 in an empty table.
    PreparedStatement last(m_connectionName, QStringLiteral("select coalesce(max(grp),0)+1 from not_duplicates"));
    last.Bind({});
    last.Next();
    const qint64 group = last.Integer(0);
    last.Reset();
    PreparedStatement insert(m_connectionName,
                             QStringLiteral("insert or ignore into not_duplicates (grp,pkcontact) values (?,?)"));
    for (const QString &key : keys)
        insert.Execute({CellValue::FromInteger(group), CellValue::FromText(key)});
    transaction.Commit();
    // Memory changes only after the commit returns.
    for (const QString &key : keys)
        m_groupsOf[key] << group;
}
