/*
 * Keeps the card_uids table of card UIDs and contact keys through the StaticQuery helpers, with
 * values bound as text by BindTexts. Because uid is the primary key, "insert or replace" makes
 * Remember overwrite a uid's earlier contact.
 */
#include "store/CardUids.h"

#include "store/SqlStatement.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

namespace {
const QString CreateTable = QStringLiteral(
    "create table if not exists card_uids (uid TEXT primary key, pkcontact TEXT not null)");
} // namespace

namespace CardUids {

const QString ContactOfStatement = QStringLiteral("select pkcontact from card_uids where uid=?");
const QString RememberStatement = QStringLiteral("insert or replace into card_uids (uid,pkcontact) values (?,?)");

void Prepare(StaticQuery &query)
{
    ExecQuery(query, CreateTable);
}

QString ContactOf(StaticQuery &query, const QString &uid)
{
    OpenQuery(query, BindTexts(ContactOfStatement, {uid}));
    // When no row matches, the result is an empty string.
    return query.Eof() ? QString() : query.Value(0);
}

void Remember(StaticQuery &query, const QString &uid, const QString &key)
{
    ExecQuery(query, BindTexts(RememberStatement, {uid, key}));
}

} // namespace CardUids
