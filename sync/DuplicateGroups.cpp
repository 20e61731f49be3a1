/*
 * Reads the contacts in rowid order, 2000 rows per piece, into a DuplicateFinder, then turns its
 * index groups back into contacts. The position of each rowid in the vector readAll returns is the
 * finder's index of that row. FindDuplicateGroups reads each member again by that rowid for its
 * key and name, drops members deleted since, and keeps a group only with two or more members left.
 */
#include "sync/DuplicateGroups.h"

#include "store/ContactTable.h"
#include "store/NotDuplicates.h"
#include "store/PreparedStatement.h"

namespace {

constexpr int PieceRows = 2000;

const ContactField *const NumberFields[] = {&Home1Field, &Home2Field, &Fax1Field, &Biz1Field, &Biz2Field, &Fax2Field};
const ContactField *const EmailFields[] = {&Email1Field, &Email2Field};

QString columnsRead()
{
    // Column 0 is rowid, 1 the name, 2 and 3 the addresses, 4 to 9 the numbers; readAll sorts the
    // cells by these positions.
    QStringList columns{QStringLiteral("rowid"), QLatin1String(NameField.column)};
    for (const ContactField *field : EmailFields)
        columns << QLatin1String(field->column);
    for (const ContactField *field : NumberFields)
        columns << QLatin1String(field->column);
    return columns.join(u',');
}

qint64 rowCount(const QString &connectionName)
{
    PreparedStatement count(connectionName, QStringLiteral("select count(*) from contacts"));
    count.Bind({});
    count.Next();
    return count.Integer(0);
}

// Feeds every row to the finder and gives the rows' ids in the order fed; empty when
// stopped.
std::vector<qint64> readAll(const QString &connectionName, DuplicateFinder &finder,
                            const std::function<bool(qint64, qint64)> &progress)
{
    // The count is only read when there is a progress callback to tell it to.
    const qint64 total = progress ? rowCount(connectionName) : 0;
    PreparedStatement piece(connectionName, QStringLiteral("select %1 from contacts where rowid>? order by rowid limit %2")
                                                .arg(columnsRead())
                                                .arg(PieceRows));
    std::vector<qint64> rowids;
    QStringList addresses;
    QStringList numbers;
    const int emails = int(std::size(EmailFields));
    for (bool more = true; more;) {
        if (progress && !progress(qint64(rowids.size()), total))
            return {};
        // Each piece starts after the last rowid read, 0 for the first; a piece shorter than
        // PieceRows ends the reading, so a table of exactly 4000 rows takes a third, empty piece.
        piece.Bind({CellValue::FromInteger(rowids.empty() ? 0 : rowids.back())});
        int read = 0;
        for (; piece.Next(); ++read) {
            rowids.push_back(piece.Integer(0));
            addresses.clear();
            numbers.clear();
            for (int i = 2; i < piece.ColumnCount(); ++i) {
                // Empty cells are not passed to the finder.
                if (!piece.Utf8Value(i).isEmpty())
                    (i < 2 + emails ? addresses : numbers) << piece.Value(i);
            }
            finder.Add(piece.Value(1), addresses, numbers);
        }
        more = read == PieceRows;
    }
    return rowids;
}

} // namespace

QString DuplicateGroup::Why() const
{
    QStringList why;
    // The reasons are always listed as e-mail, number, name, in that order, however the group was
    // found.
    if (reasons & SameEmail)
        why << QStringLiteral("same e-mail address");
    if (reasons & SameNumber)
        why << QStringLiteral("same telephone number");
    if (reasons & SameName)
        why << QStringLiteral("same name");
    return why.join(QStringLiteral(", "));
}

std::vector<DuplicateGroup> FindDuplicateGroups(const QString &connectionName,
                                                const std::function<bool(qint64, qint64)> &progress)
{
    DuplicateFinder finder;
    const std::vector<qint64> rowids = readAll(connectionName, finder, progress);
    const NotDuplicates setAside(connectionName);
    PreparedStatement row(connectionName, QStringLiteral("select pkcontact,contactname from contacts where rowid=?"));
    std::vector<DuplicateGroup> groups;
    for (const DuplicateIndexes &found : finder.Groups()) {
        DuplicateGroup group;
        group.reasons = found.reasons;
        for (int member : found.members) {
            row.Bind({CellValue::FromInteger(rowids[size_t(member)])});
            if (!row.Next())
                continue; // deleted since it was read
            group.keys << row.Value(0);
            group.names << row.Value(1);
        }
        // A group is skipped when SetAside answers true for its remaining keys.
        if (group.keys.size() > 1 && !setAside.SetAside(group.keys))
            groups.push_back(std::move(group));
    }
    return groups;
}
