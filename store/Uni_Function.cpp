#include "store/Uni_Function.h"

#include "store/ContactTable.h"
#include "desktop/Errors.h"
#include "desktop/MessageBoxes.h"
#include "store/StaticQuery.h"

#include <QUuid>

namespace {

QString insertContact()
{
    QString columns = QLatin1String(KeyColumn);
    QString values = QStringLiteral("?");
    for (const ContactField &field : ContactFields) {
        columns += QLatin1Char(',') + QLatin1String(field.column);
        values += QStringLiteral(",?");
    }
    return QStringLiteral("insert into contacts (%1) values (%2)").arg(columns, values);
}

QString updateContact()
{
    QStringList assignments;
    for (const ContactField &field : ContactFields)
        assignments << QLatin1String(field.column) + QStringLiteral("=?");
    return QStringLiteral("update contacts set %1 where %2=?").arg(assignments.join(QLatin1Char(',')), QLatin1String(KeyColumn));
}

} // namespace

const QString Statements::InsertContact = insertContact();
const QString Statements::UpdateContact = updateContact();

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
    if (guid.isNull())
        throw PelmoraError(QStringLiteral("No contact key could be made"));
    return guid.toString(QUuid::WithoutBraces).toUpper();
}

void ShowInfo(const QString &text)
{
    ShowMessageBox(BoxKind::Info, QStringLiteral("Information"), text);
}

void ShowError(const QString &text)
{
    ShowMessageBox(BoxKind::Error, QStringLiteral("Error"), text);
}

int AskQuestion(const QString &text)
{
    return ShowMessageBox(BoxKind::Question, QStringLiteral("Question"), text) == IDYES ? IDYES : IDNO;
}
