/*
 * Works out from the contacts table's schema and the engine's plan for the by-name list how that
 * list can be read: whether rows have usable rowids, whether only the key is unique, and how rows
 * with equal names are ordered. The helpers share one StaticQuery, and each OpenQuery replaces its
 * previous result, so every result is read before the next query opens. ReadFileChanges takes two
 * integers from Statements::ListChanges.
 */
#include "store/ListShape.h"

#include "store/SqliteHandle.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

#include <QStringList>
#include <sqlite3.h>

namespace {

int CountOf(StaticQuery &query, const QString &sql)
{
    OpenQuery(query, sql);
    return query.Value(0).toInt();
}

bool HasRowids(StaticQuery &query)
{
    // Rowids are usable only when contacts is one table in main that is not WITHOUT ROWID, and no
    // column, hidden ones included, is named rowid in any letter case, which would hide the real
    // rowid.
    return CountOf(query, QStringLiteral("select count(*) from pragma_table_list where schema='main' and name='contacts' "
                                         "and not wr"))
        == 1
        && CountOf(query, QStringLiteral("select count(*) from pragma_table_xinfo('contacts') where name='rowid' "
                                         "collate nocase"))
        == 0;
}

bool NamesFoldCase(const QString &connectionName, StaticQuery &query)
{
    const char *collation = nullptr;
    // Without the column's metadata, names are not treated as case-folded.
    if (sqlite3_table_column_metadata(SqliteHandle(connectionName), "main", "contacts", "contactname", nullptr,
                                      &collation, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return false;
    OpenQuery(query, QStringLiteral("pragma encoding"));
    return qstricmp(collation, "NOCASE") == 0 && query.Value(0) == QLatin1String("UTF-8");
}

// The steps of the engine's plan for the list by name, as EXPLAIN QUERY PLAN words them.
QStringList PlanByName(StaticQuery &query)
{
    OpenQuery(query, QStringLiteral("explain query plan ") + Statements::ListRowsByName);
    QStringList steps;
    for (const int detail = query.FieldIndex(QStringLiteral("detail")); !query.Eof(); query.Next())
        steps << query.Value(detail);
    return steps;
}

// The key columns of an index, as name, direction and collation, such as "contactname 0 nocase".
QStringList IndexColumns(StaticQuery &query, const QString &index)
{
    // The key filter keeps only the index's own key columns, in their order.
    OpenQuery(query, BindTexts(QStringLiteral("select name||' '||\"desc\"||' '||lower(coll) from pragma_index_xinfo(?) "
                                              "where key order by seqno"),
                               {index}));
    QStringList columns;
    for (; !query.Eof(); query.Next())
        columns << query.Value(0);
    return columns;
}

ListShape::Ties TiesOfIndex(StaticQuery &query, const QString &index)
{
    const QStringList columns = IndexColumns(query, index);
    // An index on the name alone orders equal names by the rowid its entries carry.
    if (columns == QStringList{QStringLiteral("contactname 0 nocase")})
        return ListShape::Ties::Rowid;
    if (columns == QStringList{QStringLiteral("contactname 0 nocase"), QStringLiteral("pkcontact 0 binary")})
        return ListShape::Ties::KeyThenRowid;
    return ListShape::Ties::Unknown;
}

} // namespace

// Where the engine reads an index in name order, equal names stand in that index's order;
// where it sorts a scan of the table, its sort keeps the scan's order, the table's.
ListShape ReadListShape(const QString &connectionName)
{
    StaticQuery query(connectionName);
    ListShape shape;
    shape.rowids = HasRowids(query);
    if (!shape.rowids)
        return shape;
    // True when no unique index exists besides the primary key's.
    shape.onlyKeyUnique = CountOf(query, QStringLiteral("select count(*) from pragma_index_list('contacts') "
                                                        "where \"unique\" and origin<>'pk'"))
        == 0;
    // Without NOCASE names in a UTF-8 file, ties and sortsTable keep their defaults.
    if (!NamesFoldCase(connectionName, query))
        return shape;
    const QStringList plan = PlanByName(query);
    static const QString IndexScan = QStringLiteral("SCAN contacts USING INDEX ");
    static const QString CoveringIndexScan = QStringLiteral("SCAN contacts USING COVERING INDEX ");
    // A table scan followed by a temporary sort keeps the scan's rowid order for ties.
    if (plan == QStringList{QStringLiteral("SCAN contacts"), QStringLiteral("USE TEMP B-TREE FOR ORDER BY")}) {
        shape.sortsTable = true;
        shape.ties = ListShape::Ties::Rowid;
    } else if (plan.size() == 1 && plan.first().startsWith(IndexScan)) {
        shape.ties = TiesOfIndex(query, plan.first().mid(IndexScan.size()));
    } else if (plan.size() == 1 && plan.first().startsWith(CoveringIndexScan)) {
        shape.ties = TiesOfIndex(query, plan.first().mid(CoveringIndexScan.size()));
    }
    return shape;
}

FileChanges ReadFileChanges(const QString &connectionName)
{
    StaticQuery query(connectionName);
    OpenQuery(query, Statements::ListChanges);
    return {query.Cell(0).integer(), query.Cell(1).integer()};
}
