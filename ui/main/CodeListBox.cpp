/*
 * Presents item texts in a list view through a model over ListRows, with each item's code held
 * beside it at the same row. Reload, InsertItem, DeleteItem and SetItemIndex all set
 * m_selectingFromCode for their duration, so the selection-change handler raises Click only for
 * changes the user makes. The box also tracks whether the items stand in folded order: Reload
 * checks it or takes the caller's word, and InsertItem keeps it only when the new item fits
 * between its neighbours. While that order holds, IndexOfPrefix finds a prefix by binary search
 * instead of walking the rows.
 */
#include "ui/main/CodeListBox.h"

#include "ui/main/ListRows.h"

#include <QAbstractListModel>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>

// The items as the view reads them, one row a text, with their codes beside them.
class PackedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const ListRows &Rows() const { return m_rows; }
    void Reset(ListRows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    void Insert(int row, QStringView item, QStringView code)
    {
        beginInsertRows(QModelIndex(), row, row);
        m_rows.Insert(row, item, code);
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.Remove(row);
        endRemoveRows();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row past the stored rows yields an empty QVariant rather than reading outside
        // ListRows.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
            return QVariant();
        return m_rows.Item(index.row()).toString();
    }

private:
    ListRows m_rows;
};

namespace {

// Every item is one line of the window's font, 13 pixels high.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 13);
    }
};

// A to Z as a to z, every other character as it is. Equality under it is the search's rule
// (a to z matched without regard to case), and its order is the database's case-blind one.
char16_t foldAsciiLetter(QChar c)
{
    const char16_t unit = c.unicode();
    // For example, 'Q' (0x51) becomes 'q' (0x71), while an accented capital lies outside A to Z
    // and stays as it is.
    return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + (u'a' - u'A')) : unit;
}

int compareFolded(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldAsciiLetter(a.at(i));
        const char16_t y = foldAsciiLetter(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common part matches, the shorter text sorts first, so "ab" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool beginsWith(QStringView text, QStringView prefix)
{
    // For example, text "Smith" with prefix "sm" compares "Sm" against "sm", which fold equal, so
    // the result is true; a text shorter than the prefix never matches.
    return text.size() >= prefix.size() && compareFolded(text.first(prefix.size()), prefix) == 0;
}

bool inFoldedOrder(const ListRows &rows)
{
    for (qsizetype i = 1; i < rows.size(); ++i) {
        // A single pair out of order sends every later prefix search down the linear walk.
        if (compareFolded(rows.Item(i - 1), rows.Item(i)) > 0)
            return false;
    }
    return true;
}

// Whether item, put at row, leaves a list in folded order in that order.
bool fitsFoldedOrder(const ListRows &rows, qsizetype row, QStringView item)
{
    // Row 0 has no item before it and row size() has none after it, so only the sides that exist
    // are checked. For example, "Baker" at row 1 of adams, brown fits, since adams ≤ baker ≤
    // brown.
    return (row == 0 || compareFolded(rows.Item(row - 1), item) <= 0)
        && (row == rows.size() || compareFolded(item, rows.Item(row)) <= 0);
}

// In a list in folded order the items that begin with prefix stand together, the first of
// them where prefix would be inserted.
qsizetype firstNotBefore(const ListRows &rows, QStringView prefix)
{
    qsizetype low = 0;
    qsizetype high = rows.size();
    while (low < high) {
        // Over adams, baker, brown, cole with prefix "br": middle 2 (brown) is not below "br", so
        // high becomes 2; middle 1 (baker) is below, so low becomes 2, and the search returns 2.
        const qsizetype middle = low + (high - low) / 2;
        if (compareFolded(rows.Item(middle), prefix) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

TCodeListBox::TCodeListBox(QWidget *parent)
    : UniformRowsView(parent)
    , m_items(new PackedListModel(this))
{
    setModel(m_items);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FixedHeightDelegate(this));
    // The flag is read when the signal arrives, so selection changes made inside a guarded call
    // emit nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selectingFromCode)
            emit Click();
    });
}

int TCodeListBox::count() const
{
    return m_items->rowCount();
}

QString TCodeListBox::ItemText(int index) const
{
    return m_items->Rows().Item(index).toString();
}

QString TCodeListBox::Code(int index) const
{
    return m_items->Rows().Code(index).toString();
}

QString TCodeListBox::GetSelectedCodes() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // The rows are sorted so that the codes come out in list order, whatever order the selection
    // model reports them in.
    std::sort(rows.begin(), rows.end());
    QStringList codes;
    for (int row : rows)
        codes << Code(row);
    return codes.join(QLatin1Char(' '));
}

int TCodeListBox::IndexOfCode(const QString &code, Qt::CaseSensitivity sensitivity) const
{
    const ListRows &rows = m_items->Rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.Code(i).compare(code, sensitivity) == 0)
            return int(i);
    }
    return -1;
}

int TCodeListBox::IndexOfPrefix(const QString &prefix) const
{
    const ListRows &rows = m_items->Rows();
    if (m_inFoldedOrder) {
        const qsizetype first = firstNotBefore(rows, prefix);
        // The insertion point may be the end of the list, or an item that sorts after the prefix
        // without beginning with it; both cases give -1.
        return first < rows.size() && beginsWith(rows.Item(first), prefix) ? int(first) : -1;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (beginsWith(rows.Item(row), prefix))
            return int(row);
    }
    return -1;
}

int TCodeListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TCodeListBox::SetItemIndex(int index)
{
    // The rollback restores the previous value at scope end, so a nested guarded call leaves an
    // outer one still guarded.
    const QScopedValueRollback<bool> fromCode(m_selectingFromCode, true);
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
    } else {
        const QModelIndex item = m_items->index(index);
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        scrollTo(item);
    }
}

void TCodeListBox::Reload(PackedStrings items, PackedStrings codes, std::vector<quint32> order, FoldedOrder folded)
{
    const QScopedValueRollback<bool> fromCode(m_selectingFromCode, true);
    m_items->Reset(ListRows(std::move(items), std::move(codes), std::move(order)));
    // Known skips the pass over all rows; otherwise the order is checked once here.
    m_inFoldedOrder = folded == FoldedOrder::Known || inFoldedOrder(m_items->Rows());
    RowsChanged();
}

void TCodeListBox::InsertItem(int index, QStringView item, QStringView code)
{
    const QScopedValueRollback<bool> fromCode(m_selectingFromCode, true);
    // Order is tested against the rows before the insert. Once false, it stays false until the
    // next Reload.
    m_inFoldedOrder = m_inFoldedOrder && fitsFoldedOrder(m_items->Rows(), index, item);
    m_items->Insert(index, item, code);
    RowsChanged();
}

// Taking an item out leaves the others in the order they were in.
void TCodeListBox::DeleteItem(int index)
{
    const QScopedValueRollback<bool> fromCode(m_selectingFromCode, true);
    m_items->Remove(index);
    RowsChanged();
}
