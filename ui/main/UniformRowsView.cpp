/*
 * Draws and navigates a list whose rows all share one size, placing each row by arithmetic instead
 * of keeping a layout of every item. The size is measured once from a row's delegate hint and kept
 * until a layout pass or RowsChanged clears it. Geometry, hit tests, scrolling, keyboard moves,
 * selection and painting all work from it. The vertical bar counts whole rows and the horizontal
 * one counts pixels, so the vertical offset is turned into pixels through RowHeight. Screen
 * readers hear of focus and selection by row number.
 */
#include "ui/main/UniformRowsView.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>

namespace {

// An invalid index, such as the one given for an empty list of changes, sends nothing.
void NotifyScreenReader(QAbstractItemView *view, QAccessible::Event type, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QAccessibleEvent event(view, type);
    event.setChild(index.row());
    QAccessible::updateAccessibility(&event);
}

} // namespace

UniformRowsView::UniformRowsView(QWidget *parent)
    : QListView(parent)
{
    // Scrolling by item makes the vertical bar's value a row number, which verticalOffset and
    // scrollContentsBy rely on.
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerItem);
}

int UniformRowsView::RowCount() const
{
    // With no model the list counts as empty, so the other methods return early instead of
    // touching a null model.
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex UniformRowsView::RowIndex(int row) const
{
    // Needs a model; callers first check RowCount or an index that came from the model.
    return model()->index(row, modelColumn(), rootIndex());
}

QSize UniformRowsView::ItemSize() const
{
    const int rows = RowCount();
    if (rows == 0)
        return QSize(0, 0);
    // The last row stands for all of them; the result is cached until doItemsLayout or RowsChanged
    // clears it. An empty list returns 0×0 without caching.
    if (!m_itemSize.isValid()) {
        const QModelIndex sample = RowIndex(rows - 1);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        m_itemSize = itemDelegateForIndex(sample)->sizeHint(option, sample);
    }
    return m_itemSize;
}

// Qt's list counts a row from its top to the next one's, takes the last row for an area
// that begins exactly below it, and mirrors the area in a right-to-left list.
UniformRowsView::RowSpan UniformRowsView::RowsMeeting(const QRect &area) const
{
    // The area is in content coordinates, already shifted by the offsets. With height 20 and 10
    // rows, an area from y 35 to 64 meets rows 1 to 3; one starting at y 200 is not past 10 × 20,
    // so it is clamped to row 9.
    const QRect a = area.normalized();
    const int rows = RowCount();
    const int height = RowHeight();
    const int width = std::max(ItemSize().width(), viewport()->width());
    const bool meetsColumn = isRightToLeft() ? a.left() < width : a.right() >= 0;
    // An area wholly outside gives the empty span, which callers detect by last being below first.
    if (rows == 0 || !meetsColumn || a.top() > rows * height)
        return {};
    const int first = std::clamp(a.top() / height, 0, rows - 1);
    const int last = a.bottom() < 0 ? -1 : std::min(rows - 1, a.bottom() / height);
    return {first, last};
}

QItemSelection UniformRowsView::RowRange(int first, int last) const
{
    QItemSelection selection;
    // A negative end, from an area above every row, selects nothing; the ends are ordered so a
    // span dragged upward still forms one range.
    if (first >= 0 && last >= 0)
        selection.select(RowIndex(std::min(first, last)), RowIndex(std::max(first, last)));
    return selection;
}

QRect UniformRowsView::visualRect(const QModelIndex &index) const
{
    // A pending layout runs first, because doItemsLayout clears the cached size that the rectangle
    // is built from.
    const_cast<UniformRowsView *>(this)->executeDelayedItemsLayout();
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn() || index.row() >= RowCount())
        return QRect();
    // A row is as wide as the widest of itself and the viewport.
    const QSize item = ItemSize();
    // For row 5, height 20 and a bar at 3, the top is 100 − 60 = 40 in the viewport.
    return QRect(-horizontalOffset(), index.row() * item.height() - verticalOffset(),
                 std::max(item.width(), viewport()->width()), item.height());
}

QModelIndex UniformRowsView::indexAt(const QPoint &point) const
{
    const_cast<UniformRowsView *>(this)->executeDelayedItemsLayout();
    // The viewport point becomes a one-pixel area in content coordinates.
    const RowSpan rows = RowsMeeting(QRect(point + QPoint(horizontalOffset(), verticalOffset()), QSize(1, 1)));
    if (rows.last < rows.first)
        return QModelIndex();
    const QModelIndex index = RowIndex(rows.last);
    // A point below the last row yields that row from RowsMeeting, but the rectangle test then
    // returns no index.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

int UniformRowsView::horizontalOffset() const
{
    const QScrollBar *bar = horizontalScrollBar();
    // In a right-to-left list the bar's value runs from the right, so the offset is measured back
    // from its maximum.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int UniformRowsView::verticalOffset() const
{
    return verticalScrollBar()->value() * RowHeight();
}

// As many whole rows as the viewport holds, but at least the row, lie between the top and
// the row.
int UniformRowsView::ScrollValueToShow(int row, ScrollHint hint) const
{
    // With a 100-pixel viewport and 20-pixel rows five fit. PositionAtBottom puts row 10 at value
    // 6, showing rows 6 to 10, and row 2 at 0. PositionAtCenter puts row 10 at 8.
    const int shown = std::min(row + 1, std::max(1, viewport()->height() / RowHeight()));
    switch (hint) {
    case PositionAtTop:
        return row;
    case PositionAtBottom:
        return row - shown + 1;
    case PositionAtCenter:
        return row - shown / 2;
    case EnsureVisible:
        break;
    }
    // EnsureVisible reaches here only when the row already shows, so the bar stays where it is.
    return verticalScrollBar()->value();
}

void UniformRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.parent() != rootIndex() || index.column() != modelColumn())
        return;
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    // A row already wholly in view is only repainted.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible && rect.top() < area.top())
        hint = PositionAtTop;
    else if (hint == EnsureVisible && rect.bottom() > area.bottom())
        hint = PositionAtBottom;
    // QScrollBar clamps a value past its range, so rows near the end stop the list at its last
    // page.
    verticalScrollBar()->setValue(ScrollValueToShow(index.row(), hint));
}

// A page moves by the whole rows the viewport holds, less the one it starts from.
QModelIndex UniformRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    executeDelayedItemsLayout();
    const int rows = RowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return rows > 0 ? RowIndex(0) : QModelIndex();
    const int row = current.row();
    const int page = viewport()->height() / RowHeight();
    // A viewport no higher than a row pages by single rows.
    const bool pageIsOneRow = RowHeight() >= viewport()->height();
    int target = row;
    switch (cursorAction) {
    case MovePageUp:
        // With five rows to a page, page up from row 12 lands on 8 and page down on 16, so the row
        // started from stays in view.
        target = pageIsOneRow ? row - 1 : std::max(0, row + 1 - page);
        break;
    case MoveUp:
    case MovePrevious:
        target = row - 1;
        break;
    case MovePageDown:
        target = pageIsOneRow ? row + 1 : std::min(rows - 1, row - 1 + page);
        break;
    case MoveDown:
    case MoveNext:
        target = row + 1;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // A move past either end, such as up from row 0, keeps the current row.
    return target >= 0 && target < rows ? RowIndex(target) : current;
}

void UniformRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QPoint offset(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    // rect is in viewport coordinates; the offset moves it into content coordinates for
    // RowsMeeting.
    if ((rect.width() == 1 && rect.height() == 1) || state() == DragSelectingState) {
        const RowSpan rows = RowsMeeting(rect.translated(offset));
        // A click selects the one row under it.
        selection = rect.width() == 1 && rect.height() == 1 ? RowRange(rows.last, rows.last)
                                                            : RowRange(rows.first, rows.last);
    } else {
        // Otherwise the rows under the two corners bound the range, in whichever order they fall.
        const RowSpan start = RowsMeeting(QRect(rect.topLeft() + offset, QSize(1, 1)));
        const RowSpan end = RowsMeeting(QRect(rect.bottomRight() + offset, QSize(1, 1)));
        selection = RowRange(start.last, end.last);
    }
    selectionModel()->select(selection, command);
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        // One rectangle spans each range from its top row to its bottom row; ranges wholly outside
        // the viewport add nothing.
        const QRect rect(visualRect(RowIndex(range.top())).topLeft(), visualRect(RowIndex(range.bottom())).bottomRight());
        if (area.intersects(rect))
            region += rect;
    }
    return region;
}

void UniformRowsView::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());
    const QModelIndex current = currentIndex();
    // The focus frame goes on the current row only while the view or its viewport has focus.
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    // Only the rows meeting the repainted area are drawn, however many the model holds.
    const RowSpan rows = RowsMeeting(event->rect().translated(horizontalOffset(), verticalOffset()));
    for (int row = rows.first; row <= rows.last; ++row) {
        const QModelIndex index = RowIndex(row);
        option.rect = visualRect(index);
        // Each row starts again from the view's state, so flags set for one row do not carry over
        // to the next.
        option.state = state;
        option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
        // In a disabled view every row keeps the disabled state; otherwise each item's own flag
        // picks its state and palette group.
        if (enabled) {
            const bool itemEnabled = model()->flags(index).testFlag(Qt::ItemIsEnabled);
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformRowsView::doItemsLayout()
{
    m_itemSize = QSize(); // measured again, as Qt's list measures at every layout
    QAbstractItemView::doItemsLayout();
}

void UniformRowsView::RowsChanged()
{
    // The size is measured again and the bars are set for the new row count.
    m_itemSize = QSize();
    updateGeometries();
}

void UniformRowsView::updateGeometries()
{
    const int rows = RowCount();
    // With no room, no rows or no columns, both bars are emptied so that no scrolling is offered.
    if (geometry().isEmpty() || rows <= 0 || model()->columnCount(rootIndex()) <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize item = ItemSize();
        const QSize contents(item.width(), rows * item.height());
        UpdateHorizontalRange(contents);
        UpdateVerticalRange(contents);
    }
    QAbstractItemView::updateGeometries();
}

// In pixels. When both bars come and go as needed, the horizontal one shows only when the
// rows are wider than what the vertical one leaves, so that the two never chase each other.
void UniformRowsView::UpdateHorizontalRange(QSize contents)
{
    QScrollBar *bar = horizontalScrollBar();
    // One step scrolls the full row width, and a page is the viewport's width.
    bar->setSingleStep(contents.width());
    bar->setPageStep(viewport()->width());
    const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
        && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
    const bool verticalWanted = contents.height() > room.height();
    // Whether the vertical bar is needed is judged first, because its width narrows the room the
    // rows have.
    const bool wanted = contents.width() > room.width() - (verticalWanted ? verticalScrollBar()->width() : 0);
    if (bothAsNeeded && !wanted)
        bar->setRange(0, 0);
    else
        bar->setRange(0, contents.width() - viewport()->width());
}

// In rows. A page is the whole rows the viewport holds; all rows when they fit.
void UniformRowsView::UpdateVerticalRange(QSize contents)
{
    const int rows = RowCount();
    // Ten 20-pixel rows in 100 pixels give a page of 5 and a range of 0 to 5; when all rows fit, a
    // page of rows + 1 makes the maximum fall below zero, so QScrollBar keeps the range at 0.
    const int page = contents.height() <= viewport()->height() ? rows + 1 : viewport()->height() / RowHeight();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setRange(0, rows - page);
}

void UniformRowsView::scrollContentsBy(int dx, int dy)
{
    // Qt's list stops a pending scroll to a clicked row here; its own scrolling finds no
    // layout of its own and does nothing more.
    QListView::scrollContentsBy(dx, dy);
    const int rows = RowCount();
    if (rows == 0)
        return;
    // The vertical bar counts rows; the viewport moves by pixels.
    const int current = std::clamp(verticalScrollBar()->value(), 0, rows);
    // dy is the old value less the new one, so a move from row 3 to 5 gives dy −2 and, at 20
    // pixels, shifts the viewport up by 40.
    const int previous = std::clamp(current + dy, 0, rows);
    QAbstractItemView::scrollContentsBy(isRightToLeft() ? -dx : dx, (previous - current) * RowHeight());
}

bool UniformRowsView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        // The hovered row is kept for paintEvent's mouse-over state; being persistent, it follows
        // the row through model changes.
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

// Screen readers hear of the row by its number; Qt's list would look it up in a layout this
// view does not keep.
void UniformRowsView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Focus is announced only while the view holds keyboard focus.
    if (QAccessible::isActive() && hasFocus())
        NotifyScreenReader(this, QAccessible::Focus, current);
    QAbstractItemView::currentChanged(current, previous);
}

void UniformRowsView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        // Only the first row on each side is announced.
        NotifyScreenReader(this, QAccessible::SelectionAdd, selected.indexes().value(0));
        NotifyScreenReader(this, QAccessible::SelectionRemove, deselected.indexes().value(0));
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
