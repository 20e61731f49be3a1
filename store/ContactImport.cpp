#include "store/ContactImport.h"

#include "store/BulkTransaction.h"
#include "store/CardUids.h"
#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "store/StaticQuery.h"
#include "store/Statements.h"
#include "store/Uni_Function.h"

namespace {

// The most key forms a UID is looked up in; unused places hold NULL, which the engine passes
// over without a look-up.
constexpr int KeyForms = 5;
// Contacts replaced in one statement, so that a commit can come between the pieces.
constexpr qint64 ReplacedAtOnce = 500;

const QString Key = QLatin1String(KeyColumn);

QString fieldColumns()
{
    QStringList columns;
    for (const ContactField &field : ContactFields)
        columns << QLatin1String(field.column);
    return columns.join(QLatin1Char(','));
}

// The contact remembered for the UID (the first parameter) while it exists, else the one
// that has the first of the key forms (the others) that any has. A compound select runs its
// parts in order and stops at the limit; each part is one look-up in the key's index.
QString namedContactStatement()
{
    QString text = QStringLiteral("select %1 from contacts where %1=(select %1 from card_uids where uid=?)").arg(Key);
    for (int i = 0; i < KeyForms; ++i)
        text += QStringLiteral(" union all select %1 from contacts where %1=?").arg(Key);
    return text + QStringLiteral(" limit 1");
}

QString storedFields()
{
    return QStringLiteral("select %1 from contacts where %2=?").arg(fieldColumns(), Key);
}

// The table lives in this connection's temporary database, never in the file; one left by
// an import that failed is made anew.
QString makeSetAsideTable()
{
    QString columns = Key + QStringLiteral(" TEXT primary key");
    for (const ContactField &field : ContactFields)
        columns += QLatin1Char(',') + QLatin1String(field.column) + QStringLiteral(" TEXT");
    return QStringLiteral("create temp table contacts_set_aside (%1)").arg(columns);
}

const QString DropSetAsideTable = QStringLiteral("drop table if exists temp.contacts_set_aside");

QString setAsideContact()
{
    return QStringLiteral("insert or replace into temp.contacts_set_aside (%1,%2) values (?%3)")
        .arg(Key, fieldColumns(), QStringLiteral(",?").repeated(int(std::size(ContactFields))));
}

QString replaceSetAside()
{
    QStringList assignments;
    for (const ContactField &field : ContactFields)
        assignments << QStringLiteral("%1=aside.%1").arg(QLatin1String(field.column));
    return QStringLiteral("update contacts set %1 from temp.contacts_set_aside as aside "
                          "where contacts.%2=aside.%2 and aside.rowid between ? and ?")
        .arg(assignments.join(QLatin1Char(',')), Key);
}

QStringList keyAndFields(const QString &key, const QStringList &fields)
{
    QStringList values;
    values.reserve(fields.size() + 1);
    values << key << fields;
    return values;
}

} // namespace

ContactImport::ContactImport(const QString &connectionName)
    : m_connectionName(connectionName)
{
    StaticQuery query(connectionName);
    CardUids::Prepare(query);
    ExecQuery(query, DropSetAsideTable);
    m_namedContact = std::make_unique<PreparedStatement>(connectionName, namedContactStatement());
    m_storedFields = std::make_unique<PreparedStatement>(connectionName, storedFields());
    m_insert = std::make_unique<PreparedStatement>(connectionName, Statements::InsertContact);
    m_rememberUid = std::make_unique<PreparedStatement>(connectionName, CardUids::RememberStatement);
}

ContactImport::~ContactImport()
{
    m_setAside.reset();
    try {
        StaticQuery query(m_connectionName);
        ExecQuery(query, DropSetAsideTable);
    } catch (const DatabaseError &) {
        // Left over, it is dropped by the next import and goes with the connection.
    }
}

ContactImport::Stored ContactImport::Store(const QString &uid, const QStringList &keys, const QStringList &fields)
{
    const QString named = uid.isEmpty() ? QString() : namedContact(uid, keys);
    if (!named.isEmpty()) {
        if (sameAsStored(named, fields))
            return {Unchanged, named};
        setAside(named, fields);
        return {SetAside, named};
    }
    const QString key = NewContactKey();
    m_insert->ExecuteTexts(keyAndFields(key, fields));
    if (!uid.isEmpty())
        m_rememberUid->ExecuteTexts({uid, key});
    return {Added, key};
}

QString ContactImport::namedContact(const QString &uid, const QStringList &keys)
{
    Q_ASSERT(keys.size() <= KeyForms);
    // The places after the keys are left NULL.
    m_namedContact->BindTexts(QStringList{uid} + keys);
    const QString named = m_namedContact->Next() ? m_namedContact->Value(0) : QString();
    m_namedContact->Reset();
    return named;
}

bool ContactImport::sameAsStored(const QString &key, const QStringList &fields)
{
    m_storedFields->BindTexts({key});
    bool same = m_storedFields->Next();
    for (int i = 0; same && i < fields.size(); ++i)
        same = m_storedFields->Value(i) == fields.at(i);
    m_storedFields->Reset();
    return same;
}

void ContactImport::setAside(const QString &key, const QStringList &fields)
{
    if (!m_setAside) {
        StaticQuery query(m_connectionName);
        ExecQuery(query, makeSetAsideTable());
        m_setAside = std::make_unique<PreparedStatement>(m_connectionName, setAsideContact());
    }
    m_setAside->ExecuteTexts(keyAndFields(key, fields));
}

qint64 ContactImport::SetAsideCount()
{
    if (!m_setAside)
        return 0;
    StaticQuery query(m_connectionName);
    OpenQuery(query, QStringLiteral("select count(*) from temp.contacts_set_aside"));
    return query.Value(0).toLongLong();
}

qint64 ContactImport::ReplaceSetAside(BulkTransaction &transaction)
{
    if (!m_setAside)
        return 0;
    StaticQuery query(m_connectionName);
    OpenQuery(query, QStringLiteral("select max(rowid) from temp.contacts_set_aside"));
    const qint64 last = query.Value(0).toLongLong();
    PreparedStatement replace(m_connectionName, replaceSetAside());
    qint64 replaced = 0;
    for (qint64 first = 1; first <= last; first += ReplacedAtOnce) {
        replaced += replace.Execute({CellValue::FromInteger(first), CellValue::FromInteger(first + ReplacedAtOnce - 1)});
        transaction.CommitIfDue();
    }
    return replaced;
}
