// Contacts > Find Duplicates...: the Duplicates window's commands, driven as a person would.
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "ui/dupes/Uni_Duplicates.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Five contacts: two with the same name in a different word order, two sharing one telephone
// number written differently, and one with no match.
class DuplicatesWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        folder.Insert({Row{{"pkcontact", "K1"}, {"contactname", "John Smith"}, {"email1", "js@example.org"}},
                       Row{{"pkcontact", "K2"}, {"contactname", "Smith, John"}, {"email1", "john@home.example"}},
                       Row{{"pkcontact", "K3"}, {"contactname", "Ann Lee"}, {"biz1", "+1 212 555 0100"}},
                       Row{{"pkcontact", "K4"}, {"contactname", "Bob Stone"}, {"biz1", "212-555-0100"}},
                       Row{{"pkcontact", "K5"}, {"contactname", "Carl"}}});
        Open();
    }
    // A missing widget fails the test but still returns null to the caller.
    template <typename T>
    T *InWindow(QDialog *dialog, const char *name) const
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The group lines in list order. Each line names the group's contacts and why they were
    // grouped.
    QStringList Groups(QDialog *dialog) const
    {
        QStringList lines;
        auto *list = InWindow<QListWidget>(dialog, "lstGroups");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    void Click(QDialog *dialog, const char *button) const { InWindow<QPushButton>(dialog, button)->click(); }
    // Runs the command with the script playing the person at the window.
    void FindDuplicates(const std::function<void(QDialog *)> &script)
    {
        const ModalScript modal([&](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Duplicates"));
            script(dialog);
            return mrOk;
        });
        Find<QAction>("FindDuplicates1")->trigger();
    }
};

TEST_F(DuplicatesWindowTest, ListsEachGroupWithItsReasonAndShowsItsContactsSideBySideWithDifferencesMarked)
{
    FindDuplicates([&](QDialog *dialog) {
        EXPECT_EQ(Groups(dialog), (QStringList{QStringLiteral("John Smith / Smith, John (same name)"),
                                               QStringLiteral("Ann Lee / Bob Stone (same telephone number)")}));
        auto *table = InWindow<QTableWidget>(dialog, "tblContacts");
        ASSERT_EQ(table->columnCount(), 2);
        // Row 9 of the side-by-side table is EMail 1, as its header check confirms.
        const int email = 9;
        EXPECT_EQ(table->verticalHeaderItem(email)->text(), QStringLiteral("EMail 1"));
        EXPECT_EQ(table->item(email, 1)->text(), QStringLiteral("john@home.example"));
        // A bold row header marks a field whose values differ between the contacts. Row 3 (Home 2)
        // is empty in both, so it is not bold.
        EXPECT_TRUE(table->verticalHeaderItem(email)->font().bold());
        EXPECT_FALSE(table->verticalHeaderItem(3)->font().bold()); // Home 2, empty in both
        // The first contact's value is checked by default, and that is the value a merge keeps.
        EXPECT_EQ(table->item(email, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(table->item(email, 1)->checkState(), Qt::Unchecked);
    });
}

TEST_F(DuplicatesWindowTest, MergeKeepsTheChosenValueAndEveryOtherAndTheListShowsTheMergedContact)
{
    FindDuplicates([&](QDialog *dialog) {
        auto *table = InWindow<QTableWidget>(dialog, "tblContacts");
        const int name = 0;
        table->setCurrentCell(name, 1);
        // setCurrentCell alone does not emit cellClicked, so the signal is sent by hand to choose
        // the second contact's name.
        emit table->cellClicked(name, 1);
        EXPECT_EQ(table->item(name, 1)->checkState(), Qt::Checked);
        Click(dialog, "btnMerge");
        EXPECT_EQ(Groups(dialog).size(), 1);
    });
    // The merged contact keeps the key K1. It takes the chosen name, keeps the first email, and
    // moves the second contact's email into EMail 2 instead of dropping it.
    EXPECT_EQ(ListedKeys(), (QStringList{"K3", "K4", "K5", "K1"}));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Smith, John"));
    EXPECT_EQ(Field("edtMail1"), QStringLiteral("js@example.org"));
    EXPECT_EQ(Field("edtMail2"), QStringLiteral("john@home.example"));
}

TEST_F(DuplicatesWindowTest, UndoMergeAndCtrlZPutTheContactsAndTheGroupBack)
{
    const QList<Row> before = folder.Rows();
    FindDuplicates([&](QDialog *dialog) {
        Click(dialog, "btnMerge");
        EXPECT_EQ(folder.Rows().size(), 4);
        Click(dialog, "btnUndoMerge");
        EXPECT_EQ(folder.Rows(), before);
        EXPECT_EQ(Groups(dialog).size(), 2);
        Click(dialog, "btnMerge");
        // The dialog is shown and made active because the Ctrl+Z shortcut only reaches a window
        // that has focus.
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(folder.Rows(), before);
        EXPECT_FALSE(InWindow<QPushButton>(dialog, "btnUndoMerge")->isEnabled());
    });
    EXPECT_EQ(folder.Rows(), before);
}

TEST_F(DuplicatesWindowTest, ASharedNumberAloneIsMergedOnlyWhenThePersonSaysSo)
{
    // Scripting No makes the merge of the phone-only group stop after the question, so all five
    // rows stay.
    boxes.answers = {IDNO};
    FindDuplicates([&](QDialog *dialog) {
        InWindow<QListWidget>(dialog, "lstGroups")->setCurrentRow(1);
        Click(dialog, "btnMerge");
        EXPECT_EQ(boxes.Last().text, QStringLiteral("These contacts share only a telephone number, as people at one "
                                                    "office do. Merge them all the same?"));
        EXPECT_EQ(Groups(dialog).size(), 2);
    });
    EXPECT_EQ(folder.Rows().size(), 5);
}

TEST_F(DuplicatesWindowTest, NotDuplicatesIsRememberedAndAContactGoneMeanwhileIsToldAndLeftOut)
{
    FindDuplicates([&](QDialog *dialog) {
        InWindow<QListWidget>(dialog, "lstGroups")->setCurrentRow(1);
        // Marking the second group as not duplicates removes it from the list. The last check
        // shows it is also remembered for the next search.
        Click(dialog, "btnNotDuplicates");
        EXPECT_EQ(Groups(dialog).size(), 1);
        // The second contact is deleted from the file while the window is open. Merging must
        // report it as left out and merge without it.
        folder.Exec(QStringLiteral("delete from contacts where pkcontact='K2'"));
        Click(dialog, "btnMerge");
        EXPECT_TRUE(Groups(dialog).isEmpty());
    });
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Smith, John was deleted meanwhile and is left out."));
    EXPECT_EQ(folder.Rows().size(), 4);
    Find<QAction>("FindDuplicates1")->trigger();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No duplicates were found."));
}

} // namespace
