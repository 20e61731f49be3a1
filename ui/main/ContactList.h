#pragma once

#include "store/ListShape.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class TCodeListBox;
struct LoadedRows;
struct StoredRow;

// The contact list as the window shows it: the table's rows by name or in the table's
// order, always as a full read of the table would show them. After a command that changed
// one row the list moves, inserts or takes out that one row, unless the file changed
// otherwise since the list last matched it (another program, or another statement of this
// one) or the row's place cannot be told exactly: then it reads the table again.
class ContactList {
public:
    ContactList(TCodeListBox &box, QString connectionName);

    // Reads the table again, by name or in the table's order. Throws DatabaseError.
    void Reload(bool byName);
    // After the program stored the row of key, added or changed: the row's place in the
    // list, -1 when no row has that key. Throws DatabaseError.
    int RowStored(const QString &key);
    // After the program deleted the row at index. Throws DatabaseError.
    void RowDeleted(int index);
    // Whether the last RowStored or RowDeleted moved, put in or took out the one row
    // instead of reading the table again.
    bool FollowedOneRow() const { return m_followed; }
    // What the file was like when the list was last read.
    const ListShape &Shape() const { return m_shape; }

private:
    bool OnlyOneOwnChangeSinceMatched();
    void LoadByName();
    void LoadInTableOrder();
    void Show(LoadedRows rows, std::vector<quint32> order, bool placesKnown);
    bool Before(qsizetype row, const StoredRow &stored) const;
    int PlaceOf(const StoredRow &stored) const;
    int IndexOfRowid(qint64 rowid) const;

    TCodeListBox &m_box;
    QString m_connectionName;
    bool m_byName = true;
    ListShape m_shape;
    FileChanges m_matched;
    // Whether one changed row can be put in its place: its order is known exactly and every
    // row read is text as the file holds it.
    bool m_placesKnown = false;
    bool m_followed = false;
    // Each listed row's rowid, in the list's order, while places are known.
    std::vector<qint64> m_rowids;
};
