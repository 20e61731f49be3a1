#pragma once

#include "store/ContactTable.h"
#include "tests/Fixtures.h"
#include "vcard/CardView.h"
#include "vcard/ContactCard.h"
#include "vcard/VCardWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// A contact's fields by column name, as a test writes them: {{"contactname", "Anna"}}.
inline ContactValues Fields(std::initializer_list<std::pair<const char *, const char *>> values)
{
    ContactValues fields;
    for (const auto &[column, value] : values)
        fields.insert(QLatin1String(column), QString::fromUtf8(value));
    return fields;
}

// The card the export writes for those fields.
inline QByteArray CardOf(const ContactValues &fields)
{
    QByteArray card;
    VCardWriter::AppendCard(card, CardFromContact(fields));
    return card;
}

inline QString NotesOf(const ContactValues &fields)
{
    return fields.value(QLatin1String(NotesField.column));
}

// The names of the contacts in the folder, sorted.
inline QStringList SortedNames(const ContactsFolder &folder)
{
    QStringList names;
    for (const Row &row : folder.Rows())
        names << row.value(QStringLiteral("contactname"));
    names.sort();
    return names;
}
