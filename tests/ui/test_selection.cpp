/*
 * Drives the main window's contact list the way a user would, and checks what the details fields
 * and the two status panels show. SetUp fills the folder with five contacts, and only Anna has an
 * address, a mail and notes. It then opens the window shown, with the list sorted, so the rows
 * read " Anne", andrew smith, Anna, Ant, zed. Clicks, arrow and letter keys, and typing in the
 * search box each move the selection; the "Record n" panel counts rows from one. Deleting a row or
 * renaming the table in the folder, behind the window's back, tests lookups that find nothing or
 * fail.
 */
#include "tests/MainWindowFixture.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

class SelectionTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        Row ann = Contact(QStringLiteral("K-ANN"), QStringLiteral("Anna"));
        // The stored address has a carriage return before the line feed, but the memo is expected
        // to show only the line feed.
        ann.insert(QStringLiteral("address"), QStringLiteral("1 High St\r\nTown"));
        ann.insert(QStringLiteral("email1"), QStringLiteral("anna@example.org"));
        ann.insert(QStringLiteral("notes"), QStringLiteral("likes tea"));
        // They are inserted in an order unlike the sorted one, so switching to unsorted puts zed
        // first. " Anne", with its leading blank, sorts before every other name.
        folder.Insert({Contact(QStringLiteral("K-ZED"), QStringLiteral("zed")), ann,
                       Contact(QStringLiteral("K-AND"), QStringLiteral("andrew smith")),
                       Contact(QStringLiteral("K-BLANK"), QStringLiteral(" Anne")),
                       Contact(QStringLiteral("K-ANT"), QStringLiteral("Ant"))});
        OpenShown();
    }
    void ClickRow(int row)
    {
        // This is the centre of the row's first cell in viewport coordinates, where a click
        // selects exactly that row.
        const QRect rect = List()->visualRect(List()->model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Search(const QString &text)
    {
        auto *search = Find<QLineEdit>("edtSearch");
        // The box is cleared first so each case searches for its own text, not text added to the
        // previous one. keyClicks sends one key event per character, so the search runs after
        // each.
        search->clear();
        QTest::keyClicks(search, text);
    }
};

} // namespace

TEST_F(SelectionTest, ClickingAndArrowKeysShowTheContactAndItsPlace)
{
    ASSERT_EQ(ListedNames(), QStringList({QStringLiteral(" Anne"), QStringLiteral("andrew smith"), QStringLiteral("Anna"),
                                          QStringLiteral("Ant"), QStringLiteral("zed")}));
    // Row 2 is Anna in the sorted order, hence Record 3.
    ClickRow(2);
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("K-ANN"));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Anna"));
    EXPECT_EQ(Find<QPlainTextEdit>("memAddress")->toPlainText(), QStringLiteral("1 High St\nTown"));
    EXPECT_EQ(Field("edtMail1"), QStringLiteral("anna@example.org"));
    EXPECT_EQ(Find<QPlainTextEdit>("memNotes")->toPlainText(), QStringLiteral("likes tea"));
    EXPECT_EQ(Panel(0), QStringLiteral("Anna"));
    EXPECT_EQ(Panel(1), QStringLiteral("Record 3"));

    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("K-ANT"));
    EXPECT_EQ(Field("edtMail1"), QString()) << "fields of the previous contact are cleared";
    EXPECT_EQ(Panel(1), QStringLiteral("Record 4"));

    // From Ant, typing Z jumps to zed, and Page Up then goes to the top row, Record 1.
    QTest::keyClick(List(), Qt::Key_Z);
    EXPECT_EQ(Field("edtName"), QStringLiteral("zed")) << "typing a letter in the list";
    QTest::keyClick(List(), Qt::Key_PageUp);
    EXPECT_EQ(Panel(1), QStringLiteral("Record 1"));
}

TEST_F(SelectionTest, TypingPicksTheFirstNameThatBeginsWithTheText)
{
    // Matching ignores case and blanks around the typed text, but not blanks inside the names. So
    // " Anne" is never matched: "Anne" finds nothing, and "a" skips it for andrew smith. A name
    // must begin with the text, so "smith" finds nothing.
    const struct {
        const char *typed;
        const char *shown; // empty: nothing selected
    } cases[] = {
        {"a", "andrew smith"},  {"AN", "andrew smith"}, {"ann", "Anna"},     {"ANN  ", "Anna"},  {"  ant", "Ant"},
        {"antelope", ""},       {"smith", ""},          {"Anne", ""},        {"   ", ""},         {"z", "zed"},
    };
    for (const auto &c : cases) {
        Search(QString::fromUtf8(c.typed));
        const QString expected = QString::fromUtf8(c.shown);
        EXPECT_EQ(Field("edtName"), expected) << "typed '" << c.typed << "'";
        // ItemIndex is negative when nothing is selected.
        EXPECT_EQ(List()->ItemIndex() >= 0, !expected.isEmpty()) << c.typed;
        EXPECT_EQ(Panel(0), expected) << c.typed;
        if (expected.isEmpty()) {
            EXPECT_EQ(Panel(1), QString()) << c.typed;
        }
    }
    EXPECT_EQ(List()->count(), 5) << "the list is never filtered";
    EXPECT_EQ(QApplication::focusWidget(), Find("edtSearch"));
}

TEST_F(SelectionTest, SearchFollowsTheListsCurrentOrder)
{
    // The list starts sorted; after this trigger it is in insertion order (zed, Anna, andrew
    // smith, ...), so "an" meets Anna first.
    Find<QAction>("SortbyName1")->trigger();
    Search(QStringLiteral("an"));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Anna")) << "unsorted, Anna comes before andrew smith";
}

TEST_F(SelectionTest, SortingKeepsTheShownContactAtItsNewPlace)
{
    Search(QStringLiteral("zed"));
    // zed is the fifth row while sorted and row 0 in insertion order, and the shown contact
    // follows it there.
    EXPECT_EQ(Panel(1), QStringLiteral("Record 5"));
    Find<QAction>("SortbyName1")->trigger();
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("K-ZED"));
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Panel(1), QStringLiteral("Record 1"));
}

TEST_F(SelectionTest, AContactDeletedElsewhereShowsEmptyFieldsAndItsPlace)
{
    // The contact is deleted straight from the folder, so the list still has its row.
    folder.Exec(QStringLiteral("delete from contacts where pkcontact='K-ANN'"));
    ClickRow(2);
    EXPECT_EQ(window->DisplayedContactKey(), QString());
    EXPECT_EQ(Field("edtName"), QString());
    EXPECT_EQ(Panel(0), QString());
    // The place is still reported even though no record was found.
    EXPECT_EQ(Panel(1), QStringLiteral("Record 3"));
}

TEST_F(SelectionTest, AFailingSelectLeavesTheDetailsClearedAndIsReported)
{
    ClickRow(2);
    // Renaming the table makes the next lookup fail with the database's error, which is shown once
    // in a message box.
    folder.Exec(QStringLiteral("alter table contacts rename to gone"));
    ClickRow(3);
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("no such table: contacts.")}));
    EXPECT_EQ(window->DisplayedContactKey(), QString());
    EXPECT_EQ(Field("edtName"), QString());
    // Unlike a missing record, a failed lookup also leaves the place panel empty.
    EXPECT_EQ(Panel(1), QString());
}
