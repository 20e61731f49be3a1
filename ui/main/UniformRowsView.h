#pragma once

#include <QListView>
#include <QPersistentModelIndex>

#include <algorithm>

// A list view of one column whose rows are all as high as one another, laid out by
// arithmetic: where a row stands, which row lies under a point and how far the list scrolls
// follow from the row's number. Qt's own list view measures every row whenever one is
// inserted, deleted or reloaded, which takes tens of milliseconds at a million rows; this
// one takes as long at a million as at ten.
//
// It paints, scrolls, moves its cursor and selects exactly as Qt's list view does in the
// mode this program uses (top to bottom, no wrapping, no spacing or grid, scrolled by whole
// rows, nothing hidden), and it stays a QListView, so that screen readers meet a list.
class UniformRowsView : public QListView {
    Q_OBJECT
public:
    explicit UniformRowsView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    // The model's rows changed: the scroll bars follow at once, so that a row selected next
    // is scrolled to within the new range.
    void RowsChanged();

    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int RowCount() const;
    QModelIndex RowIndex(int row) const;
    // Every row's size: Qt's list measures its last row, which is likely the widest.
    QSize ItemSize() const;
    // Never 0, so that rows can be counted by it.
    int RowHeight() const { return std::max(1, ItemSize().height()); }
    // The rows that an area of the contents meets, as Qt's list finds them.
    struct RowSpan {
        int first = 0;
        int last = -1;
    };
    RowSpan RowsMeeting(const QRect &area) const;
    QItemSelection RowRange(int first, int last) const;
    void UpdateHorizontalRange(QSize contents);
    void UpdateVerticalRange(QSize contents);
    int ScrollValueToShow(int row, ScrollHint hint) const;

    mutable QSize m_itemSize;
    QPersistentModelIndex m_hover;
};
