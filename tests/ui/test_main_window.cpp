/*
 * Tests the main window's layout, menus and toolbar, its starting state, its handling of a missing
 * table or database file, its two list orders and the focus moves made by keys. Each test fills or
 * damages the fixture's database (folder) before Open, because the window reads it when opened.
 * Reopening after window.reset() is how a test sees later changes. Expected name orders are
 * written out by hand or, in the last test, read back from SQLite's own ORDER BY, so the window's
 * in-memory sort must match the engine's when the index of names is missing.
 */
#include "tests/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using MainWindowTest = MainWindowFixture;

// The sizes are pixels. Each geometry is relative to the control's parent, so edtName's 56,18 lies
// inside its group box, not the client area.
TEST_F(MainWindowTest, EveryControlStandsWhereTheLayoutPutsIt)
{
    Open();
    window->show();
    EXPECT_EQ(window->centralWidget()->size(), QSize(562, 451));
    // The client area starts just below the menu bar, so the window is 451 pixels plus the menu
    // bar's height.
    EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->height()) << "the menu bar lies above the client area";
    EXPECT_EQ(window->height(), 451 + window->menuBar()->height());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelmora"));
    const struct {
        const char *name;
        QRect geometry;
    } layout[] = {
        {"CoolBar1", {0, 0, 562, 40}},        {"edtSearch", {8, 63, 145, 21}},    {"lstContact", {8, 93, 145, 332}},
        {"GroupBox1", {160, 44, 393, 114}},   {"GroupBox2", {160, 161, 393, 77}}, {"GroupBox3", {160, 245, 393, 97}},
        {"Panel1", {2, 15, 367, 80}},         {"GroupBox4", {160, 349, 393, 81}}, {"sbMain", {0, 432, 562, 19}},
        {"edtName", {56, 18, 329, 21}},       {"memAddress", {56, 42, 329, 63}},  {"edtHome1", {56, 20, 85, 21}},
        {"edtHome2", {188, 20, 85, 21}},      {"edtFax1", {301, 20, 85, 21}},     {"edtBiz1", {56, 47, 85, 21}},
        {"edtBiz2", {188, 47, 85, 21}},       {"edtFax2", {301, 47, 85, 21}},     {"edtWeb", {56, 4, 305, 21}},
        {"edtMail1", {56, 30, 305, 21}},      {"edtMail2", {56, 55, 305, 21}},    {"memNotes", {48, 13, 337, 58}},
        {"Image1", {9, 25, 32, 32}},          {"btnWeb", {365, 18, 21, 21}},      {"btnEMail2", {365, 44, 21, 21}},
        {"btnEMail1", {365, 69, 21, 21}},
    };
    // Each control is looked up by object name and compared to its exact rectangle.
    for (const auto &control : layout)
        EXPECT_EQ(Find(control.name)->geometry(), control.geometry) << control.name;

    // These groups are disabled, while GroupBox3 and the three link buttons stay enabled.
    for (const char *name : {"GroupBox1", "GroupBox2", "Panel1", "GroupBox4"})
        EXPECT_FALSE(Find(name)->isEnabled()) << name;
    for (const char *name : {"GroupBox3", "btnWeb", "btnEMail1", "btnEMail2"})
        EXPECT_TRUE(Find(name)->isEnabled()) << name;
    EXPECT_EQ(Find("btnWeb")->toolTip(), QStringLiteral("Go to Web Site"));
    EXPECT_EQ(Find("btnEMail1")->toolTip(), QStringLiteral("Send Email to Contact"));
    EXPECT_EQ(Find("lstContact")->toolTip(), QStringLiteral("Contact list"));
}

// Only labels with a buddy are checked. The text's drawn width, measured with the label's own
// font, must end before the field starts.
TEST_F(MainWindowTest, EveryLabelFitsLeftOfItsField)
{
    Open();
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        if (!field)
            continue;
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LT(label->x() + textWidth, field->x()) << label->text().toStdString();
        // Same parent, so both x values are in the same coordinates.
        EXPECT_EQ(label->parentWidget(), field->parentWidget());
    }
}

TEST_F(MainWindowTest, TheMenuBarAndToolbarCarryEveryCommand)
{
    Open();
    window->show();
    // Each top menu title is followed by its items, with "-" for a separator. Texts are compared
    // exactly, including the ampersands and the trailing blank in "Pri&nt Selected ".
    const QStringList expected = {
        "&File",          "Import MSN Contact", "Import &vCard File...", "&Export to vCard File...",
        "Server &Account...", "S&ynchronize",   "-",
        "&Print All",     "Pri&nt Selected ",   "-",                  "Stay on &Top",     "-",
        "E&xit",          "&Contacts",          "&Add Contact",       "&Edit Contact",    "&Delete Contact",
        "-",              "&Go to Web Site",    "&Send EMail",        "Send &Email 2",    "-",
        "&Find...",       "Find D&uplicates...", "-",               "Sort by &Name",    "&Help",
        "&Content",       "&About"};
    QStringList shown;
    for (QAction *menu : window->menuBar()->actions()) {
        shown << menu->text();
        for (QAction *item : menu->menu()->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(shown, expected);
    // Both toggles are checkable and start checked.
    for (const char *checked : {"StayonTop1", "SortbyName1"}) {
        EXPECT_TRUE(Find<QAction>(checked)->isCheckable());
        EXPECT_TRUE(Find<QAction>(checked)->isChecked()) << checked;
    }
    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"tbAdd", "Add Contact"}, {"ttbEdit", "Edit Contact"}, {"tbDel", "Delete Contact"}, {"tbExit", "Exit"}};
    // Starts at -1 so the first button passes at any x of 0 or more. Each later button must lie
    // strictly further right.
    int left = -1;
    for (const auto &button : buttons) {
        auto *tool = Find<QToolButton>(button.name);
        EXPECT_EQ(tool->text(), QString::fromLatin1(button.caption));
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(tool->height(), 36);
        EXPECT_GT(tool->x(), left) << "left to right";
        left = tool->x();
    }
}

TEST_F(MainWindowTest, StartsWithTheListFilledNothingSelectedAndTheDateShown)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("bob")), Contact(QStringLiteral("K2"), QStringLiteral("Ann")),
                   Contact(QStringLiteral("K3"), QStringLiteral("Ann"))});
    Open();
    EXPECT_FALSE(window->Terminated());
    // Sorted by name, the two "Ann" rows come first and "bob" comes last.
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Ann"), QStringLiteral("Ann"), QStringLiteral("bob")}));
    TCodeListBox *list = List();
    EXPECT_EQ(list->count(), 3);
    // Row 2 holds bob, whose key is K1, so each code follows its row through the sort.
    EXPECT_EQ(list->Code(2), QStringLiteral("K1"));
    // -1 means no row is selected at start, so the panels for the selection stay empty.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(Panel(0), QString());
    EXPECT_EQ(Panel(1), QString());
    EXPECT_EQ(Panel(2), QStringLiteral("3 Contacts"));
    // The last panel shows today's date as year-month-day.
    EXPECT_EQ(Panel(3), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(window->StayOnTop());

    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), Find("edtSearch"));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// The count panel always uses the plural, so one contact reads "1 Contacts".
TEST_F(MainWindowTest, CountsContactsWithoutASingularForm)
{
    Open();
    EXPECT_EQ(Panel(2), QStringLiteral("0 Contacts"));
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    // The window is rebuilt so that Open rereads the folder with the new row.
    window.reset();
    Open();
    EXPECT_EQ(Panel(2), QStringLiteral("1 Contacts"));
}

TEST_F(MainWindowTest, WithoutTheTableTheEnginesMessageIsShownAndTheListIsEmpty)
{
    folder.Exec(QStringLiteral("drop table contacts"));
    Open();
    EXPECT_FALSE(window->Terminated());
    // The engine's message is shown with a full stop added, as an error report, and the program
    // keeps running.
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("no such table: contacts.")}));
    EXPECT_EQ(boxes.At(0).kind, BoxKind::ErrorReport);
    EXPECT_TRUE(ListedNames().isEmpty());
}

TEST_F(MainWindowTest, ADatabaseThatCannotBeOpenedEndsTheProgram)
{
    // With the file removed, opening must fail rather than create an empty database.
    QFile::remove(folder.DatabasePath());
    Open();
    EXPECT_TRUE(window->Terminated());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Error"));
    // The file still does not exist afterwards.
    EXPECT_FALSE(QFile::exists(folder.DatabasePath()));
}

// The first trigger unchecks sorting and shows the table's order, K1 to K3. The second restores
// the name order.
TEST_F(MainWindowTest, SortByNameTogglesBetweenNameAndTableOrder)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("carol")), Contact(QStringLiteral("K2"), QStringLiteral("Ann")),
                   Contact(QStringLiteral("K3"), QStringLiteral("bob"))});
    Open();
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("carol")}));
    Find<QAction>("SortbyName1")->trigger();
    EXPECT_FALSE(Find<QAction>("SortbyName1")->isChecked());
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("carol"), QStringLiteral("Ann"), QStringLiteral("bob")}));
    EXPECT_EQ(ListedKeys(), QStringList({QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}));
    // Changing the order leaves nothing selected.
    EXPECT_EQ(Find<TCodeListBox>("lstContact")->ItemIndex(), -1);
    Find<QAction>("SortbyName1")->trigger();
    EXPECT_EQ(ListedNames(), QStringList({QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("carol")}));
}

// Files made elsewhere lack the index of names the program's own tool makes; the list shows
// the same two orders in both.
TEST_F(MainWindowTest, BothOrdersAreTheSameInAFileWithoutTheIndexOfNames)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("carol")), Contact(QStringLiteral("K2"), QStringLiteral("Ann")),
                   Contact(QStringLiteral("K3"), QStringLiteral("_x")), Contact(QStringLiteral("K4"), QStringLiteral("bob")),
                   Contact(QStringLiteral("K5"), QStringLiteral("ann b"))});
    // "_x" comes before "Ann" here, so the expected name order is not plain code order of the
    // stored text, where "A" would sort first.
    const QStringList byName = {QStringLiteral("_x"), QStringLiteral("Ann"), QStringLiteral("ann b"), QStringLiteral("bob"),
                                QStringLiteral("carol")};
    const QStringList inTableOrder = {QStringLiteral("carol"), QStringLiteral("Ann"), QStringLiteral("_x"),
                                      QStringLiteral("bob"), QStringLiteral("ann b")};
    // The first pass uses the index, the second drops it, and both must give the same two lists.
    for (const bool indexed : {true, false}) {
        if (!indexed)
            folder.Exec(QStringLiteral("drop index contacts_by_name"));
        Open();
        EXPECT_EQ(ListedNames(), byName) << "indexed: " << indexed;
        Find<QAction>("SortbyName1")->trigger();
        EXPECT_EQ(ListedNames(), inTableOrder) << "indexed: " << indexed;
        EXPECT_EQ(ListedKeys(), QStringList({QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"),
                                             QStringLiteral("K4"), QStringLiteral("K5")}));
        // Reset so that the next pass opens a fresh window over the changed file.
        window.reset();
    }
}

TEST_F(MainWindowTest, TheListShowsEveryNameExactlyAsStored)
{
    // Names include CJK, an emoji, an empty name, an embedded NUL, a combining accent, 300
    // characters and a leading byte order mark.
    const QStringList names = {QStringLiteral("王小明"), QStringLiteral("😀 Emoji"), QString(),
                               QStringLiteral("Ann") + QChar(0) + QStringLiteral("x"), QStringLiteral("e\u0301"),
                               QString(300, QLatin1Char('n')), QStringLiteral("\uFEFFAnn")};
    QList<Row> rows;
    // The last name is left out here and inserted by the raw statement below.
    for (int i = 0; i < names.size() - 1; ++i)
        rows << Contact(QStringLiteral("K%1").arg(i), names.at(i));
    folder.Insert(rows);
    // SQLite takes a leading byte order mark in UTF-16 for one and drops it; in UTF-8 it stays.
    folder.Exec(QStringLiteral("insert into contacts (pkcontact, contactname) values ('KB', cast(x'efbbbf416e6e' as text))"));
    Open();
    // Switching to the table's order makes the expected list follow the insertion order.
    Find<QAction>("SortbyName1")->trigger(); // the table's order
    EXPECT_EQ(ListedNames(), names);
}

TEST_F(MainWindowTest, StayOnTopIsToggledByItsMenuItemAndLeavesTheFocusWhereItWas)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget *list = Find("lstContact");
    list->setFocus();
    // The window starts on top, so the first trigger turns it off and the second turns it back on.
    for (const bool onTop : {false, true}) {
        Find<QAction>("StayonTop1")->trigger();
        EXPECT_EQ(window->StayOnTop(), onTop);
        EXPECT_TRUE(window->isVisible());
        // After each toggle the window is still visible and the list keeps the focus.
        EXPECT_EQ(window->focusWidget(), list) << "on top: " << onTop;
    }
}

TEST_F(MainWindowTest, EnterMovesTheFocusBetweenSearchAndList)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget *search = Find("edtSearch");
    QWidget *list = Find("lstContact");
    ASSERT_EQ(QApplication::focusWidget(), search);
    // Return in the search box moves to the list.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Enter on the keypad in the list moves back to the search box.
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    Open();
    window->show();
    // The toolbar's Exit button hides the window.
    Find<QToolButton>("tbExit")->click();
    EXPECT_FALSE(window->isVisible());
}

// Sorted in memory, a file without the index of names must list as the engine's own sort
// does: many names equal but for case, names that share their first characters, a NUL
// inside, characters above U+FFFF, each equal name in the table's order.
TEST_F(MainWindowTest, ByNameAFileWithoutTheIndexListsAsTheEngineSortsIt)
{
    const QStringList names = {
        QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("ANN"), QStringLiteral("Annabelle Long"),
        QStringLiteral("ANNABELLE LONG"), QStringLiteral("annabelle longer"), QStringLiteral("Annabelle Lo"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("z"), QStringLiteral("A") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("zz"), QStringLiteral("😀"), QStringLiteral("\uE000"),
        QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("_"), QStringLiteral(""), QStringLiteral("Zed")};
    // A fixed seed gives the same 3000 rows on every run.
    std::mt19937 random(7);
    QList<Row> rows;
    // Keys are "K-", a zero-padded five-digit random number and the index. The index keeps every
    // key unique, and the random part scatters the keys against insertion order.
    for (int i = 0; i < 3000; ++i)
        rows << Contact(QStringLiteral("K-%1").arg(random() % 100000, 5, 10, QLatin1Char('0')) + QString::number(i),
                        names.at(int(random() % unsigned(names.size()))));
    folder.Insert(rows);
    // Without the index, the window has to sort the names itself.
    folder.Exec(QStringLiteral("drop index contacts_by_name"));
    Open();
    QStringList expected;
    // Reads the engine's own order straight from the file, including how it ranks equal names.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(folder.DatabasePath()).constData(), &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select pkcontact from contacts order by contactname", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        expected << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Keys are compared, not names, so equal names must also appear in the engine's order.
    EXPECT_EQ(ListedKeys(), expected);
}
