/*
 * Opens the main window's menus through the skin and checks the sizes and pixels that result,
 * against the skin's font and fixed frame colours. Opened pops a menu up at a fixed place,
 * optionally with an item highlighted, processes events so the menu is laid out and painted, then
 * grabs it and hides it again. The tests cover item and bar heights, the frame and shadow lines,
 * the highlight at double resolution, the menus after the skin is turned off, and where shortcuts
 * are painted.
 */
#include "skin/FlatSkin.h"
#include "skin/MenuItems.h"
#include "skin/MenuStyle.h"
#include "tests/MainWindowFixture.h"
#include "tests/SkinFixtures.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// These are the colours of the frame's outer line and of its shadow line, compared against grabbed
// pixels.
constexpr TColor BorderLine = RGB(122, 120, 110);
constexpr TColor ShadowLine = RGB(136, 134, 124);
constexpr TColor SelectFrame = HighlightRgb;

// The main window's menus as a person opens them, drawn through the skin's style.
class SkinnedMenusTest : public MainWindowFixture {
protected:
    void SetUp() override { Open(); }
    QMenu *Menu(const char *name) const { return Find<QMenu>(name); }
    QAction *Item(const char *name) const { return Find<QAction>(name); }
    QImage Opened(QMenu *menu, QAction *highlighted = nullptr)
    {
        menu->popup(QPoint(100, 100));
        // A null action leaves no item highlighted.
        menu->setActiveAction(highlighted);
        QApplication::processEvents();
        const QImage shot = menu->grab().toImage();
        menu->hide();
        return shot;
    }
    TFlatSkin *Skin() const { return window->findChild<TFlatSkin *>(); }

    PinnedPalette palette;
};

} // namespace

TEST_F(SkinnedMenusTest, TheSkinMeasuresEveryItemOfTheMainMenu)
{
    QMenu *contacts = Menu("Contacts1");
    contacts->popup(QPoint(100, 100));
    QApplication::processEvents();
    // The caption height is the text height plus three quarters of it: a 16-pixel text gives 16 +
    // 1200/100 = 28.
    const int textHeight = QFontMetrics(Skin()->Font().Font).height();
    const int captionHeight = textHeight + RoundHalfEven(textHeight * 75LL, 100);
    const QRect add = contacts->actionGeometry(Item("AddContact1"));
    EXPECT_EQ(add.topLeft(), QPoint(3, 3)) << "inside a three-pixel border";
    // Icon items are at least a 16-pixel icon plus 6 tall, and items without an icon at least 18;
    // with a 28-pixel caption, both come to 28.
    EXPECT_EQ(add.height(), std::max(captionHeight, 16 + 6)) << "icon items";
    EXPECT_EQ(contacts->actionGeometry(Item("GotoWebSite1")).height(), std::max(captionHeight, 18))
        << "items without icon";
    const QList<QAction *> items = contacts->actions();
    ASSERT_GE(items.size(), 4);
    // The Contacts menu's fourth action is a separator, which the skin makes 4 pixels tall.
    EXPECT_EQ(contacts->actionGeometry(items.at(3)).height(), 4) << "a separator";
    // The menu ends three pixels below its last item, matching the border above the first.
    EXPECT_EQ(contacts->height(), contacts->actionGeometry(items.last()).bottom() + 1 + 3);
    contacts->hide();

    QMenuBar *bar = window->menuBar();
    const QList<QAction *> menus = bar->actions();
    ASSERT_FALSE(menus.isEmpty());
    const QRect file = bar->actionGeometry(menus.first());
    // The bar's captions take the same height, with no extra margin.
    EXPECT_EQ(file.height(), captionHeight);
    EXPECT_EQ(bar->height(), captionHeight);
}

TEST_F(SkinnedMenusTest, OpenedMenusShowTheFlatFrameAndTheHighlight)
{
    QMenu *contacts = Menu("Contacts1");
    const QImage shot = Opened(contacts, Item("DEditContact1"));
    const int w = shot.width();
    const int h = shot.height();
    EXPECT_EQ(PixelOf(shot, 0, 0), Rgb{BorderLine});
    EXPECT_EQ(PixelOf(shot, w - 3, h / 2), Rgb{BorderLine});
    EXPECT_EQ(PixelOf(shot, w - 1, h / 2), Rgb{ShadowLine});
    EXPECT_EQ(PixelOf(shot, w / 2, h - 1), Rgb{ShadowLine});
    EXPECT_EQ(PixelOf(shot, w - 1, 0), Rgb{BtnFaceRgb}) << "the corner left free by the shadow";
    const QRect edit = contacts->actionGeometry(Item("DEditContact1"));
    EXPECT_EQ(PixelOf(shot, edit.left(), edit.top() + 1), Rgb{SelectFrame});
    // The highlight's frame stops one pixel short of the item's right edge, yet reaches its bottom
    // row.
    EXPECT_EQ(PixelOf(shot, edit.right() - 1, edit.bottom()), Rgb{SelectFrame}) << "the flat menu's narrower highlight";
    const QRect add = contacts->actionGeometry(Item("AddContact1"));
    // An item that is not highlighted has no frame.
    EXPECT_NE(PixelOf(shot, add.left(), add.top() + 1), Rgb{SelectFrame});
}

TEST_F(SkinnedMenusTest, AtTwiceThePixelsAnItemsLinesAreCrispAndItsCaptionAsSharpAsQtsText)
{
    QMenu *contacts = Menu("Contacts1");
    SetTag(Item("GotoWebSite1"), 999); // drawn by Qt, beside the skin's items
    // The skin reads tags only when it walks the menus, and setting a value it already has does
    // nothing, so it is turned off and on for the tag to count.
    Skin()->SetActive(false);
    Skin()->SetActive(true);
    contacts->popup(QPoint(100, 100));
    contacts->setActiveAction(Item("DEditContact1"));
    QApplication::processEvents();
    const QImage doubled = RenderedAt(contacts, 2);
    contacts->hide();

    const QRect edit = contacts->actionGeometry(Item("DEditContact1"));
    // Between the item's top and bottom rows, every row must show the highlight's frame and the
    // menu's outer line in full colour. So must the frame's top row across the 19 columns after
    // its left edge.
    for (int y = edit.top() + 1; y < edit.bottom(); ++y) {
        EXPECT_TRUE(BlockIs(doubled, edit.left(), y, SelectFrame)) << "the highlight's frame at y " << y;
        EXPECT_TRUE(BlockIs(doubled, 0, y, BorderLine)) << "the flat frame at y " << y;
    }
    for (int x = edit.left() + 1; x < edit.left() + 20; ++x)
        EXPECT_TRUE(BlockIs(doubled, x, edit.top() + 1, SelectFrame)) << "the highlight's frame at x " << x;
    // The caption area starts 24 pixels in, past the icon column, and leaves 2 pixels on the other
    // sides.
    const int skinText = SharpInkBlocks(doubled, edit.adjusted(24, 2, -2, -2), clBlack);
    const int qtText = SharpInkBlocks(doubled, contacts->actionGeometry(Item("GotoWebSite1")), clBlack);
    ASSERT_GT(qtText, 0);
    // The skin's caption must have at least half as many sharp black blocks as the caption Qt
    // draws.
    EXPECT_GE(2 * skinText, qtText) << skinText << " against Qt's " << qtText;
}

TEST_F(SkinnedMenusTest, TurningTheSkinOffGivesTheFrameworksMenusBack)
{
    QMenu *contacts = Menu("Contacts1");
    Skin()->SetActive(false);
    for (QWidget *menu : {static_cast<QWidget *>(window->menuBar()), static_cast<QWidget *>(contacts)})
        EXPECT_FALSE(MenuStyle::IsOwnerDrawn(menu));
    const QImage shot = Opened(contacts, Item("DEditContact1"));
    EXPECT_NE(PixelOf(shot, 0, 0), Rgb{BorderLine});
    EXPECT_NE(PixelOf(shot, shot.width() - 1, shot.height() / 2), Rgb{ShadowLine});
    contacts->popup(QPoint(100, 100));
    QApplication::processEvents();
    const QList<QAction *> items = contacts->actions();
    ASSERT_GE(items.size(), 4);
    // Once the framework measures, the separator is no longer 4 pixels tall.
    EXPECT_NE(contacts->actionGeometry(items.at(3)).height(), 4) << "the framework measures";
    contacts->hide();

    Skin()->SetActive(true);
    // Reactivation brings the frame back the next time the menu opens.
    EXPECT_EQ(PixelOf(Opened(contacts), 0, 0), Rgb{BorderLine});
}

// The widest caption with its shortcut decides a menu's width, as the skin measures it, with
// no room beside it for the shortcut a second time; each shortcut stands right-aligned ten
// pixels (and a blank) in from the item's far edge, as wide as its text.
TEST_F(SkinnedMenusTest, MenuItemsShowTheirShortcutsMeasuredAndPaintedByTheSkin)
{
    const QFont font = Skin()->Font().Font;
    const QFontMetrics metrics(font);
    const struct {
        const char *menu, *item, *shortcut;
    } items[] = {{"File1", "Exit1", "Ctrl+Q"}, {"Contacts1", "AddContact1", "Ctrl+N"}, {"Help1", "Content1", "F1"}};
    for (const auto &c : items) {
        QMenu *menu = Menu(c.menu);
        QAction *item = Item(c.item);
        EXPECT_EQ(item->shortcut().toString(QKeySequence::NativeText), QLatin1String(c.shortcut));
        const QImage shot = Opened(menu);
        const QRect r = menu->actionGeometry(item);
        // A column is inked where the item's rows differ from its top row, the background.
        const auto inked = [&](int x) {
            for (int y = r.top() + 1; y < r.bottom(); ++y) {
                if (shot.pixel(x, y) != shot.pixel(x, r.top()))
                    return true;
            }
            return false;
        };
        // Walking in from the right edge finds the last inked column, which is the shortcut's
        // right end.
        int right = r.right();
        while (right > r.left() && !inked(right))
            --right;
        int left = right;
        // Walks left until it meets four blank columns in a row, which bridges gaps inside a
        // shortcut such as the one before +. The loop stops four columns past the first inked one,
        // hence the +4. For example, with text at 100 to 110 and 96 to 99 blank, left ends at 96,
        // then becomes 100.
        for (int gap = 0; gap < 4 && left > r.left(); --left)
            gap = inked(left - 1) ? 0 : gap + 1;
        left += 4;
        const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
        // The right end is expected ten pixels plus one blank in from the far edge, within 2
        // pixels.
        EXPECT_NEAR(right, r.right() - 10 - blank, 2) << c.item;
        EXPECT_NEAR(right - left + 1, metrics.horizontalAdvance(QLatin1String(c.shortcut)), 2) << c.item;
    }

    QMenu *contacts = Menu("Contacts1");
    contacts->popup(QPoint(100, 100));
    QApplication::processEvents();
    QImage scratch(1, 1, QImage::Format_RGB32);
    // A one-pixel scratch image serves as the canvas, since only the width and height the handler
    // reports are read.
    SkinCanvas canvas(scratch, contacts);
    int width = 0;
    int height = 0;
    // Calls the skin's measure handler directly to get the width it reports for AddContact1.
    MenuItemEvents::Find(Item("AddContact1"))->OnMeasureItem.Call(Item("AddContact1"), canvas, width, height);
    EXPECT_EQ(contacts->actionGeometry(Item("AddContact1")).width(), width) << "its caption and shortcut, measured once";
    // The menu is that width plus a three-pixel border on each side.
    EXPECT_EQ(contacts->width(), width + 2 * 3);
    contacts->hide();
}
