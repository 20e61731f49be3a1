/*
 * Builds the two statements that name every contact field from the field table, once, at static
 * initialization.
 */
#include "store/Statements.h"

#include "store/ContactTable.h"

#include <QStringList>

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
    // With fields a and b it reads "update contacts set a=?,b=? where " followed by the key column
    // and "=?", so the key binds last.
    return QStringLiteral("update contacts set %1 where %2=?").arg(assignments.join(QLatin1Char(',')), QLatin1String(KeyColumn));
}

} // namespace

const QString Statements::InsertContact = insertContact();
const QString Statements::UpdateContact = updateContact();
