/*
 * Drives the Find dialog through a shown main window over 30 numbered people plus two contacts:
 * one found by a field other than its name, and one far down the list. RunFind triggers the Find1
 * action and lets a ModalScript play the person at the dialog. The script returns 0 while the
 * dialog is still visible and the dialog's own result once it is closed. ShownAndRead and
 * FoundAfterTyping wait for the count label to leave its Reading or Counting state before the list
 * is read. The last test compares the dialog's results after the window's own changes with a
 * dialog built over a freshly opened ContactFinder.
 */
#include "store/ContactFinder.h"
#include "tests/EditorDriver.h"
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "ui/find/Uni_FindContact.h"
#include "ui/main/UniformRowsView.h"

#include <QAction>
#include <QToolButton>
#include <QLabel>
#include <QRegularExpression>

namespace {

// The Find dialog driven as a person would, over a main window with contacts whose finding
// shows: the first name is not the one found, and the contact found sits deep in the list.
class FindContactTest : public MainWindowFixture {
protected:
    // Zero-padded numbers keep Person 00 to Person 29 in number order when names are compared as
    // text. The tests expect Zé José last, at index 31 of the 32 contacts.
    void SetUp() override
    {
        QList<Row> rows;
        for (int i = 0; i < 30; ++i)
            rows << Contact(QStringLiteral("KEY%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')));
        Row jose = Contact(QStringLiteral("JOSE"), QStringLiteral("Zé José"));
        jose.insert(QStringLiteral("address"), QStringLiteral("1 Place Bellecour\r\nLyon"));
        jose.insert(QStringLiteral("home1"), QStringLiteral("+33 4 78 12 34 56"));
        Row lyon = Contact(QStringLiteral("LYON"), QStringLiteral("Lyonel Marchand"));
        rows << jose << lyon;
        folder.Insert(rows);
        OpenShown();
    }

    // Runs Find from the menu; steps play the person at the dialog, which is shown by the
    // time they run, with the contacts read.
    void RunFind(const std::function<void(Tfrm_FindContact *)> &steps)
    {
        // The lambda captures steps by reference. That reference stays valid because script lives
        // only until RunFind returns, after the modal run.
        const ModalScript script([&](QDialog *dialog) {
            auto *find = qobject_cast<Tfrm_FindContact *>(dialog);
            ShownAndRead(find);
            steps(find);
            return find->isVisible() ? 0 : find->result();
        });
        Find<QAction>("Find1")->trigger();
    }
    // Shows and activates the dialog so that keystrokes reach it. It then waits up to ten seconds
    // for the label to stop starting with Reading.
    static void ShownAndRead(Tfrm_FindContact *find)
    {
        find->show();
        QApplication::setActiveWindow(find);
        EXPECT_TRUE(QTest::qWaitForWindowActive(find));
        QTRY_VERIFY_WITH_TIMEOUT(!Label(find).startsWith(QStringLiteral("Reading")), 10000);
    }
    // Every contact found for text, once counted.
    static QStringList FoundAfterTyping(Tfrm_FindContact *find, const QString &text)
    {
        ShownAndRead(find);
        TypeInto(Edit(find), text);
        EXPECT_TRUE(QTest::qWaitFor([find] { return !Label(find).startsWith(QStringLiteral("Counting")); }, 10000));
        return Rows(find);
    }
    static QLineEdit *Edit(Tfrm_FindContact *find) { return find->findChild<QLineEdit *>(QStringLiteral("edtFind")); }
    static UniformRowsView *Found(Tfrm_FindContact *find) { return find->findChild<UniformRowsView *>(QStringLiteral("lstFound")); }
    static QString Label(Tfrm_FindContact *find) { return find->findChild<QLabel *>(QStringLiteral("lblCount"))->text(); }
    // Reads column 0 of every model row. Called while counting, it gives only the rows shown so
    // far.
    static QStringList Rows(Tfrm_FindContact *find)
    {
        QStringList rows;
        for (int row = 0; row < Found(find)->model()->rowCount(); ++row)
            rows << Found(find)->model()->index(row, 0).data().toString();
        return rows;
    }
};

} // namespace

// Ctrl+F is sent to the main window's search edit. The script cancels at once, so only the opening
// is checked.
TEST_F(FindContactTest, CtrlFOpensIt)
{
    bool opened = false;
    const ModalScript script([&](QDialog *dialog) {
        opened = qobject_cast<Tfrm_FindContact *>(dialog) != nullptr;
        return mrCancel;
    });
    QTest::keyClick(Find<QLineEdit>("edtSearch"), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Find<QAction>("Find1")->text(), QStringLiteral("&Find..."));
}

// The list follows each keystroke, names first; Down moves in the list while the text box
// keeps the focus, and Enter shows the contact as a click in the list does.
TEST_F(FindContactTest, EnterShowsTheContactChosenWithTheArrowKeys)
{
    // LYON matches the name Lyonel Marchand and José's address. Names come first, and a row found
    // by another field shows that field after the name.
    RunFind([&](Tfrm_FindContact *find) {
        EXPECT_EQ(find->windowTitle(), QStringLiteral("Find Contact"));
        EXPECT_TRUE(Edit(find)->hasFocus());
        TypeInto(Edit(find), QStringLiteral("LYON"));
        EXPECT_EQ(Rows(find), (QStringList{QStringLiteral("Lyonel Marchand"), QStringLiteral("Zé José    Address: 1 Place Bellecour Lyon")}));
        EXPECT_EQ(Label(find), QStringLiteral("2 contacts found"));
        QTest::keyClick(Edit(find), Qt::Key_Down);
        EXPECT_TRUE(Edit(find)->hasFocus());
        EXPECT_EQ(Found(find)->currentIndex().row(), 1);
        QTest::keyClick(Edit(find), Qt::Key_Return);
    });
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("JOSE"));
    // The list counts from zero and the record panel from one, so index 31 shows as Record 32.
    EXPECT_EQ(List()->ItemIndex(), 31);
    EXPECT_EQ(Field("edtHome1"), QStringLiteral("+33 4 78 12 34 56"));
    EXPECT_EQ(Panel(Tfrm_Main::PanelRecord), QStringLiteral("Record 32"));
}

TEST_F(FindContactTest, DoubleClickShowsTheContactAndEscapeChangesNothing)
{
    // Person 03 is picked first, so Escape can be seen to leave the shown contact unchanged. The
    // plain digits are expected to find the number stored with a plus and spaces.
    Pick(QStringLiteral("Person 03"));
    RunFind([&](Tfrm_FindContact *find) {
        TypeInto(Edit(find), QStringLiteral("0478123456"));
        EXPECT_EQ(Rows(find), QStringList{QStringLiteral("Zé José    Home 1: +33 4 78 12 34 56")});
        QTest::keyClick(Edit(find), Qt::Key_Escape);
    });
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("KEY03"));

    RunFind([&](Tfrm_FindContact *find) {
        TypeInto(Edit(find), QStringLiteral("marchand"));
        UniformRowsView *found = Found(find);
        const QPoint row = found->visualRect(found->model()->index(0, 0)).center();
        // A single click first selects the row; the double click at the same point then shows it.
        QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    });
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("LYON"));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Lyonel Marchand"));
}

// A contact another program added while the dialog was open is found, and shown in the list
// read again.
TEST_F(FindContactTest, FindsWhatAnotherProgramAddedMeanwhile)
{
    // müller finds nothing at first. After Anna Muller is inserted straight into the file, the
    // list must refresh by itself within ten seconds, with ü matching u. Keypad Enter is used
    // here, Return elsewhere.
    RunFind([&](Tfrm_FindContact *find) {
        TypeInto(Edit(find), QStringLiteral("müller"));
        EXPECT_EQ(Label(find), QStringLiteral("0 contacts found"));
        folder.Insert({Contact(QStringLiteral("NEW"), QStringLiteral("Anna Muller"))});
        QTRY_COMPARE_WITH_TIMEOUT(Rows(find), QStringList{QStringLiteral("Anna Muller")}, 10000);
        EXPECT_EQ(Label(find), QStringLiteral("1 contact found"));
        QTest::keyClick(Edit(find), Qt::Key_Enter);
    });
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("NEW"));
    EXPECT_EQ(List()->ItemText(List()->ItemIndex()), QStringLiteral("Anna Muller"));
}

// Names enough to fill the list show at once; the rest and the count follow, and the row
// chosen meanwhile stays chosen.
TEST_F(FindContactTest, AFullListShowsFirstAndTheCountFollows)
{
    // The first rows appear before counting ends: fewer than 30, in order from Person 00. Down is
    // pressed while counting, and row 1 must stay chosen as the rest arrive, so KEY01 is shown.
    RunFind([&](Tfrm_FindContact *find) {
        TypeInto(Edit(find), QStringLiteral("person"));
        const QStringList first = Rows(find);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_LT(first.size(), 30);
        EXPECT_EQ(first.first(), QStringLiteral("Person 00"));
        EXPECT_EQ(first.last(), QStringLiteral("Person %1").arg(first.size() - 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(Label(find), QStringLiteral("Counting..."));
        QTest::keyClick(Edit(find), Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(Label(find), QStringLiteral("30 contacts found"), 10000);
        EXPECT_EQ(Rows(find).size(), 30);
        EXPECT_EQ(Rows(find).mid(0, int(first.size())), first);
        EXPECT_EQ(Found(find)->currentIndex().row(), 1);
        QTest::keyClick(Edit(find), Qt::Key_Return);
    });
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("KEY01"));
}

// After the window's own adds, edits (a rename that moves the contact among them) and
// deletes, Find finds what a finder reading the file afresh finds, in the same order.
TEST_F(FindContactTest, FollowsTheWindowsOwnChangesAsAFreshReadingWould)
{
    // One script serves both dialogs: Find is only shown and read, while each editor runs
    // editorSteps, which store replaces before clicking the tool button.
    std::function<void(Tfrm_ContactInfo *)> editorSteps;
    const ModalScript script([&](QDialog *dialog) {
        if (auto *find = qobject_cast<Tfrm_FindContact *>(dialog)) {
            ShownAndRead(find);
            return 0;
        }
        auto *editor = qobject_cast<Tfrm_ContactInfo *>(dialog);
        editor->show();
        editorSteps(editor);
        return editor->isVisible() ? 0 : editor->result();
    });
    // editorSteps captures name and notes by reference. This holds because the click that runs it
    // happens before store returns.
    const auto store = [&](const char *button, const QString &name, const QString &notes) {
        editorSteps = [&](Tfrm_ContactInfo *editor) {
            EditorEdit(editor, "edtName")->clear();
            TypeInto(EditorEdit(editor, "edtName"), name);
            EditorMemo(editor, "memNotes")->setPlainText(notes);
            Press(editor, "btnOK");
        };
        Find<QToolButton>(button)->click();
    };
    Find<QAction>("Find1")->trigger();
    store("tbAdd", QStringLiteral("Anna Lyon"), QStringLiteral("met in Lyon"));
    store("tbAdd", QStringLiteral("Person 07"), QStringLiteral("a second Person 07"));
    Pick(QStringLiteral("Zé José"));
    store("ttbEdit", QStringLiteral("Abel José"), QStringLiteral("moved to Lyon"));
    Pick(QStringLiteral("Person 12"));
    store("ttbEdit", QStringLiteral("Person 12"), QStringLiteral("now in Lyon"));
    Pick(QStringLiteral("Person 20"));
    Find<QAction>("DeleteContact1")->trigger();
    Pick(QStringLiteral("Anna Lyon"));
    Find<QAction>("DeleteContact1")->trigger();
    EXPECT_EQ(ListedNames().filter(QRegularExpression(QStringLiteral("^(Anna Lyon|Person 20|Zé José)$"))), QStringList());

    // Each text is typed into a new Find run and into a dialog built over the fresh finder. Both
    // lists must match in content and order.
    ContactFinder fresh(folder.DatabasePath());
    for (const QString &text : {QStringLiteral("lyon"), QStringLiteral("person"), QStringLiteral("jose"), QStringLiteral("0"),
                                QStringLiteral("a"), QStringLiteral("person 07")}) {
        QStringList followed;
        const ModalScript typing([&](QDialog *dialog) {
            auto *find = qobject_cast<Tfrm_FindContact *>(dialog);
            followed = FoundAfterTyping(find, text);
            return 0;
        });
        Find<QAction>("Find1")->trigger();
        Tfrm_FindContact read(fresh, true);
        EXPECT_EQ(followed, FoundAfterTyping(&read, text)) << text.toStdString();
    }
}
