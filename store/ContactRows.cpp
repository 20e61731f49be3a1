#include "store/ContactRows.h"

#include "store/DatabaseError.h"
#include "store/ListShape.h"
#include "store/SqliteHandle.h"

#include <utility>

namespace {

// Rows read while the file is held for reading: a few milliseconds' worth.
constexpr int PieceRows = 256;

const QString WholeByName = QStringLiteral("select * from contacts order by contactname");
const QString WholeInTableOrder = QStringLiteral("select * from contacts not indexed");
const QString IdsByName = QStringLiteral("select rowid from contacts order by contactname");
const QString RowById = QStringLiteral("select * from contacts where rowid=?");
// The table's own order is the order of its rows' ids. The first piece has no lower bound:
// another program may store rows under an id of 0 or below.
const QString FirstPieceInTableOrder = QStringLiteral("select rowid,* from contacts order by rowid limit %1").arg(PieceRows);
const QString PieceInTableOrder =
    QStringLiteral("select rowid,* from contacts where rowid>? order by rowid limit %1").arg(PieceRows);

} // namespace

ContactRows::ContactRows(const QString &connectionName, Order order)
    : m_connectionName(connectionName)
    , m_order(order)
{
    if (!ReadListShape(connectionName).rowids) {
        // No id to read pieces by (a table without rowids, or with a column of that name):
        // one statement, which holds the file for reading until its last row.
        m_rows = std::make_unique<PreparedStatement>(connectionName, order == ByName ? WholeByName : WholeInTableOrder);
        m_rows->Bind({});
        m_whole = true;
        return;
    }
    if (order == TableOrder) {
        m_rows = std::make_unique<PreparedStatement>(connectionName, FirstPieceInTableOrder);
        m_rows->Bind({});
        return;
    }
    PreparedStatement ids(connectionName, IdsByName);
    ids.Bind({});
    while (ids.Next())
        m_ids.push_back(ids.Cell(0).integer());
    m_rows = std::make_unique<PreparedStatement>(connectionName, RowById);
}

ContactRows::~ContactRows()
{
    try {
        endPiece();
    } catch (const DatabaseError &) {
        // A read holds nothing that a failed end could lose.
    }
}

bool ContactRows::Next()
{
    if (m_done)
        return false;
    if (m_whole)
        m_done = !m_rows->Next();
    else
        m_done = !(m_order == ByName ? nextByName() : nextInTableOrder());
    m_count += m_done ? 0 : 1;
    return !m_done;
}

// Each id is looked up in a read transaction that lasts a piece; the row stays readable
// until the next call, which ends the piece once it is full.
bool ContactRows::nextByName()
{
    if (m_readInPiece == PieceRows)
        endPiece();
    while (m_nextId < m_ids.size()) {
        if (!m_inTransaction) {
            RunSql(m_connectionName, "begin");
            m_inTransaction = true;
        }
        ++m_readInPiece;
        m_rows->Bind({CellValue::FromInteger(qint64(m_ids[m_nextId++]))});
        if (m_rows->Next())
            return true;
    }
    endPiece();
    std::vector<qint64>().swap(m_ids);
    return false;
}

// A piece is one statement, which holds the file only while it runs; a piece that ends
// short was the last.
bool ContactRows::nextInTableOrder()
{
    if (!m_rows->Next()) {
        if (m_readInPiece < PieceRows)
            return false;
        m_readInPiece = 0;
        if (!std::exchange(m_pastFirstPiece, true))
            m_rows = std::make_unique<PreparedStatement>(m_connectionName, PieceInTableOrder);
        m_rows->Bind({CellValue::FromInteger(m_lastId)});
        if (!m_rows->Next())
            return false;
    }
    ++m_readInPiece;
    m_lastId = m_rows->Cell(0).integer();
    return true;
}

void ContactRows::endPiece()
{
    m_readInPiece = 0;
    m_rows->Reset();
    if (m_inTransaction) {
        m_inTransaction = false;
        RunSql(m_connectionName, "commit");
    }
}
