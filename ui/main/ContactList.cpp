#include "ui/main/ContactList.h"

#include "store/ContactTable.h"
#include "store/StaticQuery.h"
#include "ui/main/CodeListBox.h"

void FillContactList(TCodeListBox &list, StaticQuery &query)
{
    list.Reload({}, {});
    const int keyField = query.FieldIndex(QLatin1String(KeyColumn));
    const int nameField = query.FieldIndex(QLatin1String(NameField.column));
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the bytes bound the room.
    qsizetype keyBytes = 0;
    qsizetype nameBytes = 0;
    for (; !query.Eof(); query.Next()) {
        keyBytes += query.Utf8Value(keyField).size();
        nameBytes += query.Utf8Value(nameField).size();
    }
    query.First();
    PackedStrings names;
    PackedStrings keys;
    names.reserve(query.RecordCount(), nameBytes);
    keys.reserve(query.RecordCount(), keyBytes);
    for (; !query.Eof(); query.Next()) {
        keys.appendUtf8(query.Utf8Value(keyField));
        names.appendUtf8(query.Utf8Value(nameField));
    }
    list.Reload(std::move(names), std::move(keys));
}
