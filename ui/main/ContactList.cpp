#include "ui/main/ContactList.h"

#include "store/ListReader.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/TextOrder.h"
#include "store/Uni_Function.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/ListRows.h"
#include "ui/main/PackedStrings.h"

#include <algorithm>
#include <iterator>
#include <optional>

struct LoadedRows {
    PackedStrings names;
    PackedStrings keys;
    std::vector<qint64> rowids;
    // Every key and name is text of valid UTF-8, kept exactly as the file holds it.
    bool exact = true;
    // NOCASE orders every name as the list's search does (TextOrder::NoCaseIsUnitOrder).
    bool searchOrder = true;
};

struct StoredRow {
    qint64 rowid;
    QString key;
    QString name;
};

namespace {

LoadedRows ReadRows(const QString &connectionName, const QString &sql)
{
    LoadedRows rows;
    ReadListRows(connectionName, sql, [&rows](const ListedRow &row) {
        const bool key = rows.keys.appendUtf8(row.key);
        const bool name = rows.names.appendUtf8(row.name);
        rows.exact = rows.exact && row.textual && key && name;
        rows.searchOrder = rows.searchOrder && TextOrder::NoCaseIsUnitOrder(row.name);
        rows.rowids.push_back(row.rowid);
    });
    return rows;
}

struct SortEntry {
    TextOrder::Head head;
    quint32 row;
    bool wholeInHead;
};

// Entries of equal heads stand together in the order of their rows. Where all are whole in
// their heads they are equal names, already in order; the others are compared whole, and
// a run already in order is left as it is.
void PutRunsInOrder(std::vector<SortEntry> &entries, const PackedStrings &names)
{
    const auto wholeBefore = [&names](const SortEntry &a, const SortEntry &b) {
        return TextOrder::CompareNoCase(names.at(a.row), names.at(b.row)) < 0;
    };
    for (auto run = entries.begin(); run != entries.end();) {
        const auto end = std::find_if(run, entries.end(), [&run](const SortEntry &e) { return e.head.Compare(run->head) != 0; });
        const bool allEqual = std::all_of(run, end, [](const SortEntry &e) { return e.wholeInHead; });
        if (!allEqual && !std::is_sorted(run, end, wholeBefore))
            std::stable_sort(run, end, wholeBefore);
        run = end;
    }
}

// The places of names in SQLite's NOCASE order, equal names in the order given, as the
// engine's sort keeps them. The heads of the names put most of them in order without
// reading the names again, which lie far apart in memory in the sorted order.
std::vector<quint32> SortedByName(const PackedStrings &names)
{
    std::vector<SortEntry> entries(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        entries[size_t(i)] = {TextOrder::NoCaseHead(names.at(i)), quint32(i), TextOrder::WholeInHead(names.at(i))};
    std::sort(entries.begin(), entries.end(), [](const SortEntry &a, const SortEntry &b) {
        const int byHead = a.head.Compare(b.head);
        return byHead != 0 ? byHead < 0 : a.row < b.row;
    });
    PutRunsInOrder(entries, names);
    std::vector<quint32> order;
    order.reserve(entries.size() + RoomForInsertedRows);
    std::transform(entries.begin(), entries.end(), std::back_inserter(order), [](const SortEntry &e) { return e.row; });
    return order;
}

bool IsExactText(const CellValue &cell)
{
    return cell.kind() == CellValue::Text && QByteArrayView(cell.bytes()).isValidUtf8();
}

// The one row stored under key, when it is one and exact text.
std::optional<StoredRow> ReadRowOfKey(const QString &connectionName, const QString &key)
{
    StaticQuery query(connectionName);
    OpenQuery(query, BindTexts(Statements::ListRowOfKey, {key}));
    if (query.RecordCount() != 1 || !IsExactText(query.Cell(1)) || !IsExactText(query.Cell(2)))
        return std::nullopt;
    return StoredRow{query.Cell(0).integer(), query.Value(1), query.Value(2)};
}

} // namespace

ContactList::ContactList(TCodeListBox &box, QString connectionName)
    : m_box(box)
    , m_connectionName(std::move(connectionName))
{
}

// The command's own statement changed one row, and nothing else changed the file since
// the list last matched it.
bool ContactList::OnlyOneOwnChangeSinceMatched()
{
    const FileChanges now = ReadFileChanges(m_connectionName);
    const bool onlyOwn = now.fileVersion == m_matched.fileVersion && now.rows == m_matched.rows + 1;
    m_matched = now;
    return onlyOwn;
}

// What the file is like and how far it has changed are read first: a file that cannot be
// read fails there, with the list as it was. Then the old list goes before the new one is
// read, so that the two never take memory at once.
void ContactList::Reload(bool byName)
{
    m_byName = byName;
    m_shape = ReadListShape(m_connectionName);
    m_matched = ReadFileChanges(m_connectionName);
    m_rowids = {};
    m_placesKnown = false;
    m_box.Reload({}, {});
    byName ? LoadByName() : LoadInTableOrder();
}

// A table the engine would sort is read in its own order and sorted here, to the same
// order in a fraction of the time; a name that is no exact text leaves it to the engine.
void ContactList::LoadByName()
{
    const bool onlyKeyUnique = m_shape.onlyKeyUnique;
    if (m_shape.sortsTable) {
        LoadedRows rows = ReadRows(m_connectionName, Statements::ListRowsInTableOrder);
        if (rows.exact) {
            std::vector<quint32> order = SortedByName(rows.names);
            return Show(std::move(rows), std::move(order), onlyKeyUnique);
        }
    } else if (m_shape.ties != ListShape::Ties::Unknown) {
        LoadedRows rows = ReadRows(m_connectionName, Statements::ListRowsByName);
        const bool placesKnown = rows.exact && onlyKeyUnique;
        return Show(std::move(rows), {}, placesKnown);
    }
    Show(ReadRows(m_connectionName, Statements::ListSortedByName), {}, false);
}

void ContactList::LoadInTableOrder()
{
    if (!m_shape.rowids)
        return Show(ReadRows(m_connectionName, Statements::ListInTableOrder), {}, false);
    LoadedRows rows = ReadRows(m_connectionName, Statements::ListRowsInTableOrder);
    const bool placesKnown = rows.exact && m_shape.onlyKeyUnique;
    Show(std::move(rows), {}, placesKnown);
}

void ContactList::Show(LoadedRows rows, std::vector<quint32> order, bool placesKnown)
{
    m_placesKnown = placesKnown;
    if (placesKnown) {
        m_rowids.reserve(rows.rowids.size() + RoomForInsertedRows);
        m_rowids.resize(rows.rowids.size());
        for (size_t i = 0; i < m_rowids.size(); ++i)
            m_rowids[i] = rows.rowids[order.empty() ? i : order[i]];
    }
    rows.rowids = {};
    // A list by name whose places are known is in NOCASE order; its names stand in the
    // search's order too where NOCASE orders them as the search does.
    const auto searchOrder = m_byName && placesKnown && rows.searchOrder ? TCodeListBox::FoldedOrder::Known
                                                                          : TCodeListBox::FoldedOrder::ToBeChecked;
    m_box.Reload(std::move(rows.names), std::move(rows.keys), std::move(order), searchOrder);
}

// Whether the listed row stands before the stored one: by name under NOCASE, equal names
// as the engine leaves them; in the table's order by rowid.
bool ContactList::Before(qsizetype row, const StoredRow &stored) const
{
    const qint64 rowid = m_rowids[size_t(row)];
    if (!m_byName)
        return rowid < stored.rowid;
    if (const int byName = TextOrder::CompareNoCase(m_box.ItemText(int(row)), stored.name))
        return byName < 0;
    if (m_shape.ties == ListShape::Ties::KeyThenRowid) {
        if (const int byKey = TextOrder::CompareBinary(m_box.Code(int(row)), stored.key))
            return byKey < 0;
    }
    return rowid < stored.rowid;
}

int ContactList::PlaceOf(const StoredRow &stored) const
{
    qsizetype low = 0;
    qsizetype high = qsizetype(m_rowids.size());
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (Before(middle, stored))
            low = middle + 1;
        else
            high = middle;
    }
    return int(low);
}

int ContactList::IndexOfRowid(qint64 rowid) const
{
    const auto found = std::find(m_rowids.begin(), m_rowids.end(), rowid);
    return found == m_rowids.end() ? -1 : int(found - m_rowids.begin());
}

// An edited row leaves its old place for its new one; an added row only takes its place.
int ContactList::RowStored(const QString &key)
{
    m_followed = m_placesKnown && OnlyOneOwnChangeSinceMatched();
    if (m_followed) {
        if (const std::optional<StoredRow> stored = ReadRowOfKey(m_connectionName, key)) {
            if (const int old = IndexOfRowid(stored->rowid); old >= 0) {
                m_box.DeleteItem(old);
                m_rowids.erase(m_rowids.begin() + old);
            }
            const int place = PlaceOf(*stored);
            m_box.InsertItem(place, stored->name, stored->key);
            m_rowids.insert(m_rowids.begin() + place, stored->rowid);
            return place;
        }
    }
    m_followed = false;
    Reload(m_byName);
    return m_box.IndexOfCode(key, Qt::CaseSensitive);
}

void ContactList::RowDeleted(int index)
{
    m_followed = m_placesKnown && OnlyOneOwnChangeSinceMatched();
    if (m_followed) {
        m_box.DeleteItem(index);
        m_rowids.erase(m_rowids.begin() + index);
        return;
    }
    Reload(m_byName);
}
