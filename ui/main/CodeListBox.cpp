#include "ui/main/CodeListBox.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <algorithm>

// The items as the view reads them, one row a text.
class PackedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const PackedStrings &Texts() const { return m_texts; }
    void Reset(PackedStrings texts)
    {
        beginResetModel();
        m_texts = std::move(texts);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_texts.size())
            return QVariant();
        return m_texts.at(index.row()).toString();
    }

private:
    PackedStrings m_texts;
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
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool beginsWith(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && compareFolded(text.first(prefix.size()), prefix) == 0;
}

bool inFoldedOrder(const PackedStrings &texts)
{
    for (qsizetype i = 1; i < texts.size(); ++i) {
        if (compareFolded(texts.at(i - 1), texts.at(i)) > 0)
            return false;
    }
    return true;
}

// In a list in folded order the items that begin with prefix stand together, the first of
// them where prefix would be inserted.
qsizetype firstNotBefore(const PackedStrings &texts, QStringView prefix)
{
    qsizetype low = 0;
    qsizetype high = texts.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (compareFolded(texts.at(middle), prefix) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

TCodeListBox::TCodeListBox(QWidget *parent)
    : QListView(parent)
    , m_items(new PackedListModel(this))
{
    setModel(m_items);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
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
    return m_items->Texts().at(index).toString();
}

QString TCodeListBox::GetSelectedCodes() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList codes;
    for (int row : rows)
        codes << (row < m_codes.size() ? m_codes.at(row).toString() : QString());
    return codes.join(QLatin1Char(' '));
}

int TCodeListBox::IndexOfCode(const QString &code) const
{
    for (qsizetype i = 0; i < m_codes.size(); ++i) {
        if (m_codes.at(i).compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TCodeListBox::IndexOfPrefix(const QString &prefix) const
{
    const PackedStrings &items = m_items->Texts();
    if (m_inFoldedOrder) {
        const qsizetype first = firstNotBefore(items, prefix);
        return first < items.size() && beginsWith(items.at(first), prefix) ? int(first) : -1;
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (beginsWith(items.at(row), prefix))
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
    m_selectingFromCode = true;
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
    } else {
        const QModelIndex item = m_items->index(index);
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        scrollTo(item);
    }
    m_selectingFromCode = false;
}

void TCodeListBox::Reload(PackedStrings items, PackedStrings codes)
{
    m_selectingFromCode = true;
    m_inFoldedOrder = inFoldedOrder(items);
    SetCodes(std::move(codes));
    m_items->Reset(std::move(items));
    m_selectingFromCode = false;
}
