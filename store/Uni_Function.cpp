/*
 * Routes statements to a StaticQuery: texts become bound parameters, and the query is closed and
 * given its new SQL before it is opened for rows or executed for a count. NewContactKey makes each
 * new contact's upper-case GUID key.
 */
#include "store/Uni_Function.h"

#include "desktop/Errors.h"
#include "store/SqlStatement.h"
#include "store/StaticQuery.h"

#include <QUuid>

SqlStatement BindTexts(const QString &text, const QStringList &texts)
{
    QList<CellValue> values;
    values.reserve(texts.size());
    for (const QString &value : texts)
        values << CellValue::FromText(value);
    return SqlStatement(text, std::move(values));
}

void OpenQuery(StaticQuery &query, const SqlStatement &sql)
{
    query.Close();
    query.SetSQL(sql);
    query.Open();
}

int ExecQuery(StaticQuery &query, const SqlStatement &sql)
{
    query.Close();
    query.SetSQL(sql);
    return query.ExecSQL();
}

QString NewContactKey()
{
    const QUuid guid = QUuid::createUuid();
    // A null GUID throws instead of giving a key of zeros.
    if (guid.isNull())
        throw PelmoraError(QStringLiteral("No contact key could be made"));
    return QString::fromLatin1(guid.toByteArray(QUuid::WithoutBraces).toUpper());
}
