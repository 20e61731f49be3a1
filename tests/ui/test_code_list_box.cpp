/*
 * Tests for TCodeListBox, a list of names in which each row carries a code. Reload fills names and
 * codes together, IndexOfPrefix and IndexOfCode search them, and InsertItem and DeleteItem change
 * single rows. The main fixture places a QListView beside the box on the same model and delegate,
 * configured like the box. It runs every key, click, scroll and row change on both views, then
 * compares current row, selection, scroll bars, hit testing and a picture of each, in both layout
 * directions. This holds the box's look and behaviour to Qt's own list view.
 */
#include "tests/Fixtures.h"
#include "ui/main/CodeListBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Codes are K0, K1 and so on by position, so a row's code gives its place in items.
void Fill(TCodeListBox &list, const QStringList &items)
{
    QStringList codes;
    for (int i = 0; i < items.size(); ++i)
        codes << QStringLiteral("K%1").arg(i);
    list.Reload(items, codes);
}

// Names in the database's case-blind order: "_" sorts before the letters, a blank before
// them too, a shorter name before a longer one it begins, and letters outside A to Z after z.
const QStringList InNameOrder = {QStringLiteral("_under"), QStringLiteral("Abe"),   QStringLiteral("abel"),
                                 QStringLiteral("Ann"),    QStringLiteral("ann b"), QStringLiteral("Anna"),
                                 QStringLiteral("Bob"),    QStringLiteral("zed"),   QStringLiteral("Ähm")};

} // namespace

TEST(CodeListBox, PrefixFindsTheFirstItemInListOrderWhetherSortedOrNot)
{
    QStringList reversed = InNameOrder;
    std::reverse(reversed.begin(), reversed.end());
    // Each case gives the expected index in the name-ordered list and in its reverse, or -1 when
    // absent. For "a", the sorted list answers Abe at 1, after "_under", and the reversed list
    // answers Anna at 3. "Ä" matches Ähm, but "ä" matches nothing, so letter case is ignored only
    // for A to Z.
    const struct {
        const char *prefix;
        int sorted;
        int unsorted;
    } cases[] = {
        {"a", 1, 3},     {"ABEL", 2, 6},   {"ann", 3, 3},  {"ANNA", 5, 3},  {"ann ", 4, 4}, {"_", 0, 8},
        {"b", 6, 2},     {"c", -1, -1},    {"Ä", 8, 0},    {"ä", -1, -1},   {"zedd", -1, -1}, {"Zed", 7, 1},
        {"annabel", -1, -1},
    };
    TCodeListBox sorted;
    TCodeListBox unsorted;
    Fill(sorted, InNameOrder);
    Fill(unsorted, reversed);
    for (const auto &c : cases) {
        const QString prefix = QString::fromUtf8(c.prefix);
        EXPECT_EQ(sorted.IndexOfPrefix(prefix), c.sorted) << c.prefix;
        EXPECT_EQ(unsorted.IndexOfPrefix(prefix), c.unsorted) << c.prefix;
    }
}

TEST(CodeListBox, ACodeIsFoundIgnoringLetterCaseAtItsFirstEntry)
{
    TCodeListBox list;
    list.Reload(QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl")},
                QStringList{QStringLiteral("key-b"), QStringLiteral("Key-A"), QStringLiteral("key-a")});
    // "Key-A" at 1 and "key-a" at 2 both match; the first, 1, is returned.
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key-a")), 1) << "Key-A comes first";
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("KEY-A")), 1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("KEY-B")), 0);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key-c")), -1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("key")), -1) << "a code is equal, not a prefix";
}

namespace {

// The list box beside Qt's own list view on the same rows and delegate, set up as the
// program's list: whatever is done to both must leave them looking and standing alike.
using Step = std::function<void(QAbstractItemView &)>;

class ListBesideQtsOwn : public ::testing::Test {
protected:
    // The peer gets the box's model and delegate and the view settings the box is expected to
    // share, so any difference seen comes from the box itself.
    ListBesideQtsOwn()
    {
        window.resize(400, 400);
        box.setGeometry(8, 8, 145, 332);
        peer.setGeometry(200, 8, 145, 332);
        peer.setModel(box.model());
        peer.setItemDelegate(box.itemDelegate());
        peer.setUniformItemSizes(true);
        peer.setSelectionMode(QAbstractItemView::SingleSelection);
        peer.setEditTriggers(QAbstractItemView::NoEditTriggers);
        peer.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        window.show();
        QApplication::setActiveWindow(&window);
        // The window must be active for key clicks and focus painting to take effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Names of people, the last one as given.
    void FillWith(int rows, const QString &last)
    {
        QStringList items;
        // rows - 1 generated names followed by last; zero rows gives an empty list.
        for (int i = 0; i + 1 < rows; ++i)
            items << QStringLiteral("Person %1").arg(i);
        if (rows > 0)
            items << last;
        Fill(box, items);
    }
    void Both(const Step &step)
    {
        step(box);
        step(peer);
        // Pending events, such as layout and scroll bar updates, are handled before the two views
        // are compared.
        QApplication::processEvents();
    }
    static QList<int> SelectedRows(const QAbstractItemView &view)
    {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
            rows << index.row();
        return rows;
    }
    static QList<int> Bar(const QScrollBar *bar)
    {
        // Range, value, steps and visibility are gathered into one list, so a mismatch prints all
        // of them together.
        return {bar->minimum(), bar->maximum(), bar->value(), bar->pageStep(), bar->singleStep(), int(bar->isVisible())};
    }
    // Focus paints, so each view is photographed with the focus where it is asked for.
    static QImage Photo(QAbstractItemView &view, bool focused)
    {
        if (focused)
            view.setFocus();
        else if (view.hasFocus())
            view.window()->setFocus();
        QApplication::processEvents();
        return view.grab().toImage();
    }
    void ExpectAlike(const std::string &step, bool focused = false)
    {
        EXPECT_EQ(box.currentIndex().row(), peer.currentIndex().row()) << step;
        EXPECT_EQ(SelectedRows(box), SelectedRows(peer)) << step;
        EXPECT_EQ(Bar(box.verticalScrollBar()), Bar(peer.verticalScrollBar())) << step;
        EXPECT_EQ(Bar(box.horizontalScrollBar()), Bar(peer.horizontalScrollBar())) << step;
        // The row hit at each of four viewport points must be the same in both views.
        for (const QPoint point : {QPoint(5, 5), QPoint(5, 200), QPoint(140, 320), QPoint(60, 13)})
            EXPECT_EQ(box.indexAt(point).row(), peer.indexAt(point).row()) << step << " at " << point.y();
        // The two views' images must match pixel for pixel.
        EXPECT_TRUE(Photo(box, focused) == Photo(peer, focused)) << step;
    }

    QWidget window;
    TCodeListBox box{&window};
    QListView peer{&window};
};

Step Key(Qt::Key key)
{
    return [key](QAbstractItemView &view) { QTest::keyClick(&view, key); };
}

Step Click(QPoint point)
{
    // The click goes to the viewport at viewport coordinates, so the frame does not shift it.
    return [point](QAbstractItemView &view) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point); };
}

Step Select(int row)
{
    return [row](QAbstractItemView &view) {
        const QModelIndex index = view.model()->index(row, 0);
        // ClearAndSelect makes the row both current and the only one selected, and scrollTo then
        // brings it into view.
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view.scrollTo(index);
    };
}

Step ScrollTo(int row, QAbstractItemView::ScrollHint hint)
{
    return [row, hint](QAbstractItemView &view) { view.scrollTo(view.model()->index(row, 0), hint); };
}

Step Bars(int vertical, int horizontal)
{
    return [vertical, horizontal](QAbstractItemView &view) {
        view.verticalScrollBar()->setValue(vertical);
        view.horizontalScrollBar()->setValue(horizontal);
    };
}

} // namespace

TEST_F(ListBesideQtsOwn, KeysClicksAndScrollingLeaveBothAlike)
{
    const struct {
        int rows;
        const char *last; // wider than the list: a horizontal scroll bar
    } lists[] = {{0, ""}, {5, "Zoe"}, {25, "Zoe"}, {26, "Zoe"}, {1000, "Zoe Wolfeschlegelsteinhausenbergerdorff"}};
    // The steps run in this order on the same list, each starting where the last one left off, so
    // later steps meet edge states such as Up at the end or PageUp at the top.
    const std::vector<std::pair<const char *, Step>> steps = {
        {"down without a current row", Key(Qt::Key_Down)},
        {"select 3", Select(3)},
        {"page down", Key(Qt::Key_PageDown)},
        {"page down again", Key(Qt::Key_PageDown)},
        {"page up", Key(Qt::Key_PageUp)},
        {"end", Key(Qt::Key_End)},
        {"up", Key(Qt::Key_Up)},
        {"page up from the end", Key(Qt::Key_PageUp)},
        {"right", Key(Qt::Key_Right)},
        {"home", Key(Qt::Key_Home)},
        {"page up at the top", Key(Qt::Key_PageUp)},
        {"click", Click(QPoint(30, 60))},
        {"click below the last row", Click(QPoint(30, 326))},
        {"scroll bars", Bars(400, 30)},
        {"click after scrolling", Click(QPoint(100, 100))},
        {"select 700", Select(700)},
        {"select 20", Select(20)},
        {"at the top", ScrollTo(15, QAbstractItemView::PositionAtTop)},
        {"at the bottom", ScrollTo(900, QAbstractItemView::PositionAtBottom)},
        {"at the centre", ScrollTo(40, QAbstractItemView::PositionAtCenter)},
        {"shown", ScrollTo(2, QAbstractItemView::EnsureVisible)},
    };
    // Every list size is run in both directions. FillWith reloads only the box, and the peer sees
    // the new rows through the shared model.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        window.setLayoutDirection(direction);
        for (const auto &list : lists) {
            FillWith(list.rows, QString::fromLatin1(list.last));
            for (const auto &[what, step] : steps) {
                Both(step);
                ExpectAlike(std::to_string(list.rows) + " rows, " + (direction == Qt::LeftToRight ? "" : "right to left, ")
                            + what);
            }
            // One more comparison with the focus on each view, since focus changes how a view
            // paints.
            ExpectAlike(std::to_string(list.rows) + " rows with the focus", true);
        }
    }
}

// Both views show the same model: the list box's own changes are what Qt's view is told of.
TEST_F(ListBesideQtsOwn, RowsInsertedAndDeletedLeaveBothAlike)
{
    // 60 rows with row 40 current in both views before any change is made.
    FillWith(60, QStringLiteral("Zoe"));
    Both(Select(40));
    // The changes build on one another and go through the box alone. "delete down to a few"
    // removes row 1 until three rows remain, which keeps the first row and the last two.
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"insert at the top", [this] { box.InsertItem(0, u"Aaron", u"K-A"); }},
        {"insert below the current row", [this] { box.InsertItem(45, u"Kim", u"K-K"); }},
        {"insert a long last row", [this] { box.InsertItem(box.count(), u"Zoe Wolfeschlegelsteinhausenbergerdorff", u"K-Z"); }},
        {"delete the last row", [this] { box.DeleteItem(box.count() - 1); }},
        {"delete the current row", [this] { box.DeleteItem(box.currentIndex().row()); }},
        {"delete the top row", [this] { box.DeleteItem(0); }},
        {"delete down to a few", [this] { while (box.count() > 3) box.DeleteItem(1); }},
    };
    // After each change the views must match as the model left them, and again once both have
    // selected the new last row.
    for (const auto &change : changes) {
        change.change();
        QApplication::processEvents();
        ExpectAlike(change.what);
        // Selecting the same last row in both views puts them back in step, so the next change
        // starts from a shared state.
        Both(Select(box.count() - 1));
        ExpectAlike(std::string(change.what) + ", then the last row selected");
    }
}
