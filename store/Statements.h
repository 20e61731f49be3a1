#pragma once

#include <QString>

// Every statement the program runs, in SQLite's dialect, with a parameter in each value
// position.
namespace Statements {
// The contact list reads only the two columns it shows; a contact's other columns are read by
// key when it is shown, edited or printed. Unsorted, it reads the table itself: an index that
// holds both columns would otherwise hand them over in its own order.
inline const QString ListSortedByName = QStringLiteral("select pkcontact,contactname from contacts order by contactname");
inline const QString ListInTableOrder = QStringLiteral("select pkcontact,contactname from contacts not indexed");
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
