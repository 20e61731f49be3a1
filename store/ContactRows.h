#pragma once

#include "store/PreparedStatement.h"

#include <QString>

#include <memory>
#include <vector>

// Every row of the table contacts in one of the list's two orders, read forward a few
// hundred rows at a time: memory stays small however many rows there are (in name order, the
// rows' ids, 8 bytes a contact, are read first), and between two pieces the file is free for
// other programs to write, however long the reader takes over each row. Each row is read as
// it is when its turn comes; one deleted meanwhile is passed over, one added meanwhile may be
// left out. A table without rowids, which another program may make, is read in one piece.
class ContactRows {
public:
    enum Order { ByName, TableOrder };

    // Throws DatabaseError.
    ContactRows(const QString &connectionName, Order order);
    ~ContactRows();
    ContactRows(const ContactRows &) = delete;
    ContactRows &operator=(const ContactRows &) = delete;

    // Moves to the next row; false after the last. Throws DatabaseError.
    bool Next();
    // The index of the named column of the rows; -1 when there is none.
    int FieldIndex(const QString &column) const { return m_rows->FieldIndex(column); }
    // The current row's value as text; see PreparedStatement::Value.
    QString Value(int field) const { return m_rows->Value(field); }
    // How many rows were read so far.
    qint64 Count() const { return m_count; }

private:
    bool nextByName();
    bool nextInTableOrder();
    void endPiece();

    QString m_connectionName;
    Order m_order;
    std::unique_ptr<PreparedStatement> m_rows;
    // By name: the rows' ids in that order, and the place of the next.
    std::vector<qint64> m_ids;
    size_t m_nextId = 0;
    // In table order: the id of the row read last, once the first piece is read.
    qint64 m_lastId = 0;
    bool m_pastFirstPiece = false;
    int m_readInPiece = 0;
    // Read in one statement: the table has no rowids to read it by.
    bool m_whole = false;
    bool m_inTransaction = false;
    bool m_done = false;
    qint64 m_count = 0;
};
