#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <string>
#include <vector>

struct sqlite3;

// Every contact of a file folded for finding (TextFolding), in the list's order by name: its
// key, its twelve fields folded, and the digits of its six numbers, as UTF-8 one after
// another in one buffer. The fields' own texts are not kept: a contact that is shown is read
// again by its key. Read-only once read, so that threads may share it.
class ContactIndex {
public:
    // Ends every field in the buffer; no UTF-8 text holds this byte.
    static constexpr char FieldEnd = '\xFF';

    // Reads every row of the table contacts over db, which no other thread uses meanwhile.
    // Throws DatabaseError.
    static ContactIndex Read(sqlite3 *db);
    // The same over a connection of its own, opened read-only on the file at path. Once stop
    // turns true the reading ends soon with a DatabaseError.
    static ContactIndex ReadFile(const QString &path, const std::atomic<bool> *stop = nullptr);
    // The row of key read over db and put at place in the order by name, as a full read
    // would have put it. False when no row has that key. Throws DatabaseError.
    bool InsertRowOfKey(sqlite3 *db, const QString &key, qsizetype place);
    // Takes contact i out.
    void Remove(qsizetype i);
    // The contact of rowid, -1 when none is.
    qsizetype IndexOfRowid(qint64 rowid) const;
    qsizetype IndexOfKey(QByteArrayView key) const;
    qint64 Rowid(qsizetype i) const { return m_rowids[size_t(i)]; }

    qsizetype size() const { return qsizetype(m_rowids.size()); }
    // Contact i in the order by name, as the engine orders the table by contactname.
    QByteArrayView Key(qsizetype i) const;
    // The folded fields in the field table's order, then the digits of the six numbers,
    // each followed by FieldEnd. A number field that holds nothing but a number is empty
    // where its text would stand: its digits stand for it.
    QByteArrayView Folded(qsizetype i) const;
    // The contacts in the table's own order, as indexes of the order by name.
    const std::vector<quint32> &TableOrder() const;

    // The twelve fields of one contact, as the table holds them, folded as Folded gives them,
    // appended to out: a search over the file once, row by row, needs no index kept.
    static void AppendFolded(std::string &out, const std::vector<QByteArrayView> &fields);

    ContactIndex() = default;

private:
    void Append(qint64 rowid, QByteArrayView key, const std::vector<QByteArrayView> &fields);
    void MakeTableOrder();
    void Insert(qsizetype place, qint64 rowid, QByteArrayView key, const std::vector<QByteArrayView> &fields);

    std::string m_text;
    // Where each contact's key and its folded fields begin; one more at the end.
    std::vector<quint64> m_keyStarts{0};
    std::vector<quint64> m_foldedStarts;
    std::vector<qint64> m_rowids;
    std::vector<quint32> m_tableOrder;
};
