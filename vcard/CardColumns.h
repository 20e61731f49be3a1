#pragma once

#include "store/ContactTable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <iterator>

// How the columns of numbers and e-mail addresses are written as typed properties, which
// reading sorts back the same way: the writer and the reader of contacts take them from here.
namespace CardColumns {

inline constexpr int FieldCount = int(std::size(ContactFields));

// A field's place in the field table.
constexpr int At(const ContactField &field)
{
    return int(&field - ContactFields);
}

// The field's column name, made once.
const QString &Column(int field);

struct TypedColumn {
    int field;
    // TYPE and its values, made once: every property written shares them.
    QMap<QString, QStringList> parameters;
    // The field of the same kind that reading fills before this one; -1 for none.
    int before = -1;
};

// In the order in which they are written.
const QList<TypedColumn> &TelephoneColumns();
const QList<TypedColumn> &EmailColumns();

// Names the column a value was written from, where its type and place alone would bring it
// back into another one: a second work number or e-mail address without a first. Other
// programs pass over parameters they do not know.
const QString &ColumnParameter();

} // namespace CardColumns
