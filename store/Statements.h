#pragma once

#include <QString>

// Every statement the program runs, in SQLite's dialect, with a parameter in each value
// position.
namespace Statements {
// The contact list reads each row's rowid, key and name; a contact's other columns are read by
// key when it is shown, edited or printed. The rowid tells rows apart and is the table's own
// order: unsorted, the list reads the table itself, as an index that holds the columns would
// hand them over in its own order.
inline const QString ListRowsByName = QStringLiteral("select rowid,pkcontact,contactname from contacts order by contactname");
inline const QString ListRowsInTableOrder = QStringLiteral("select rowid,pkcontact,contactname from contacts not indexed");
// A contact key: the one row the program stored under it.
inline const QString ListRowOfKey = QStringLiteral("select rowid,pkcontact,contactname from contacts where pkcontact=?");
// The same lists of a table without rowids.
inline const QString ListSortedByName = QStringLiteral("select pkcontact,contactname from contacts order by contactname");
inline const QString ListInTableOrder = QStringLiteral("select pkcontact,contactname from contacts not indexed");
// How many rows this connection has changed since it opened, and a number that another
// connection's commit changes.
inline const QString ListChanges = QStringLiteral("select total_changes(),data_version from pragma_data_version");
// A contact key.
inline const QString SelectByKey = QStringLiteral("select * from contacts where pkcontact=?");
// "%" for every contact, or a contact key.
inline const QString SelectLike = QStringLiteral("select * from contacts where pkcontact like ?");
// The key, then the twelve fields in the field table's order.
extern const QString InsertContact;
// The twelve fields in the field table's order, then the key.
extern const QString UpdateContact;
// The key, the friendly name, the sign-in name, the home, mobile and work numbers.
inline const QString InsertImported = QStringLiteral(
    "insert into contacts (pkcontact,contactname,email1,home1,home2,biz1) values (?,?,?,?,?,?)");
// A contact key.
inline const QString DeleteByKey = QStringLiteral("delete from contacts where pkcontact=?");
} // namespace Statements
