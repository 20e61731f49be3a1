#include "ui/main/ContactList.h"

#include "store/StaticQuery.h"
#include "ui/main/CodeListBox.h"

void FillContactList(TCodeListBox &list, StaticQuery &query)
{
    list.Reload({}, {});
    PackedStrings names;
    PackedStrings keys;
    names.reserve(query.RecordCount());
    keys.reserve(query.RecordCount());
    const int keyField = query.FieldIndex(QStringLiteral("pkcontact"));
    const int nameField = query.FieldIndex(QStringLiteral("contactname"));
    for (; !query.Eof(); query.Next()) {
        keys.appendUtf8(query.Utf8Value(keyField));
        names.appendUtf8(query.Utf8Value(nameField));
    }
    list.Reload(std::move(names), std::move(keys));
}
