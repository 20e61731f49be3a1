#include "store/CardUids.h"

#include "store/SqlStatement.h"
#include "store/StaticQuery.h"
#include "store/Uni_Function.h"

namespace {
const QString CreateTable = QStringLiteral(
    "create table if not exists card_uids (uid TEXT primary key, pkcontact TEXT not null)");
const QString SelectContact = QStringLiteral("select pkcontact from card_uids where uid=?");
const QString InsertUid = QStringLiteral("insert or replace into card_uids (uid,pkcontact) values (?,?)");
} // namespace

namespace CardUids {

void Prepare(StaticQuery &query)
{
    ExecQuery(query, CreateTable);
}

QString ContactOf(StaticQuery &query, const QString &uid)
{
    OpenQuery(query, BindTexts(SelectContact, {uid}));
    return query.Eof() ? QString() : query.Value(0);
}

void Remember(StaticQuery &query, const QString &uid, const QString &key)
{
    ExecQuery(query, BindTexts(InsertUid, {uid, key}));
}

} // namespace CardUids
