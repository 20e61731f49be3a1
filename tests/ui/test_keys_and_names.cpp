/*
 * Checks the keyboard and screen-reader behaviour of the main window and the contact editor, over
 * a fixture that holds three contacts. NamedControls collects the visible fields, buttons and
 * lists of a window. SpokenName asks the accessibility layer for each control's name.
 * ExpectNamesAPersonCanTellApart then requires every name to be non-blank and unique, and requires
 * exact names for the object names it is given. Tests that use the editor first store their checks
 * in editor.steps, which receives the shown editor, and only then trigger the command that opens
 * it. The other tests drive the list and the search box with keys and clicks.
 */
#include "tests/EditorDriver.h"
#include "tests/MainWindowFixture.h"
#include "tests/Seams.h"
#include "ui/ContactFields.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QPlainTextEdit>

namespace {

// The main window, shown and active, on three contacts.
class KeysTest : public MainWindowFixture {
protected:
    // Keys K-B, K-D and K-F follow the same order as the names Bea, Dan and Fay, so both orders
    // agree and list row 2 is always Fay.
    void SetUp() override
    {
        folder.Insert({Contact(QStringLiteral("K-B"), QStringLiteral("Bea")), Contact(QStringLiteral("K-D"), QStringLiteral("Dan")),
                       Contact(QStringLiteral("K-F"), QStringLiteral("Fay"))});
        // The rows are inserted before the window opens, because the window reads the contacts
        // when it is opened.
        OpenShown();
    }

    // Each test sets editor.steps before opening the editor, and afterwards checks editor.shown to
    // learn whether an editor appeared.
    EditorDriver editor;
};

// What a screen reader says for a control.
QString SpokenName(QWidget *control)
{
    // The call can return null for a widget that has no interface. In that case the name is an
    // empty string, which the caller reports as a missing name.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Every control of a window that a screen reader names to a person: fields, lists, buttons.
QList<QWidget *> NamedControls(const QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo judges against the given window rather than the screen. Controls hidden
        // inside the window are skipped, and the check still works whether or not the window
        // itself is on screen.
        if (!control->isVisibleTo(window))
            continue;
        // Only edits, memos, buttons and item views are checked. Labels, group boxes and panels
        // are not.
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control)
            || qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractItemView *>(control))
            controls << control;
    }
    return controls;
}

// Each control named, no two alike, and the ones named here as given.
void ExpectNamesAPersonCanTellApart(const QWidget *window, const QMap<QString, QString> &expected)
{
    // Maps each spoken name to the object name of its latest owner, so a clash message can name
    // both controls.
    QMap<QString, QString> owners; // spoken name: object name
    for (QWidget *control : NamedControls(window)) {
        const QString name = SpokenName(control);
        // The name is trimmed first, so a name made only of blanks counts as missing.
        EXPECT_FALSE(name.trimmed().isEmpty()) << control->objectName().toStdString();
        // When a name repeats, the entry is overwritten below. A third control with the same name
        // is therefore reported against the second, not the first.
        EXPECT_FALSE(owners.contains(name)) << name.toStdString() << ": " << owners.value(name).toStdString() << " and "
                                            << control->objectName().toStdString();
        owners.insert(name, control->objectName());
    }
    // Expected names are looked up by object name anywhere under the window, without the
    // visibility filter that NamedControls applies.
    for (auto name = expected.cbegin(); name != expected.cend(); ++name) {
        auto *control = window->findChild<QWidget *>(name.key());
        // In a void helper, ASSERT returns only from this helper. The remaining expected entries
        // are skipped, but the test goes on.
        ASSERT_NE(control, nullptr) << name.key().toStdString();
        EXPECT_EQ(SpokenName(control), name.value()) << name.key().toStdString();
    }
}

// The names that both windows must give. They are compared exactly, including the different
// capitalisation of "EMail" and "Email".
const QMap<QString, QString> SharedNames = {
    {QStringLiteral("btnWeb"), QStringLiteral("Go to Web Site")},
    {QStringLiteral("btnEMail1"), QStringLiteral("Send EMail")},
    {QStringLiteral("btnEMail2"), QStringLiteral("Send Email 2")},
    {QStringLiteral("edtFax1"), QStringLiteral("Fax (home)")},
    {QStringLiteral("edtFax2"), QStringLiteral("Fax (business)")},
};

} // namespace

TEST_F(KeysTest, ScreenReadersCanTellEveryControlOfBothWindowsApart)
{
    // The main window adds its search box and its contact list to the shared names.
    QMap<QString, QString> mainWindow = SharedNames;
    mainWindow.insert(QStringLiteral("edtSearch"), QStringLiteral("Search"));
    mainWindow.insert(QStringLiteral("lstContact"), QStringLiteral("Contacts"));
    ExpectNamesAPersonCanTellApart(window.get(), mainWindow);

    // Runs while the editor is shown. Pressing Cancel closes the editor, so the triggering command
    // can return.
    editor.steps = [](Tfrm_ContactInfo *shown) {
        ExpectNamesAPersonCanTellApart(shown, SharedNames);
        Press(shown, "btnCancel");
    };
    Find<QAction>("AddContact1")->trigger();
    // A non-null shown proves the steps had an editor to run on.
    EXPECT_NE(editor.shown, nullptr);
}

TEST_F(KeysTest, TheMenuShortcutsRunTheirCommands)
{
    ShellRecorder shell;
    // F1 must produce exactly one desktop request for help.
    QTest::keyClick(List(), Qt::Key_F1);
    ASSERT_EQ(shell.requests.size(), 1);
    // Either file is accepted, because whether compiled help or plain pages open depends on what
    // the desktop has registered.
    EXPECT_TRUE(shell.requests.first().file.endsWith(QStringLiteral("Pelmora.chm"))
                || shell.requests.first().file.endsWith(QStringLiteral("index.html")))
        << shell.requests.first().file.toStdString();

    QString title;
    editor.steps = [&](Tfrm_ContactInfo *shown) {
        title = shown->windowTitle();
        Press(shown, "btnCancel");
    };
    // Ctrl+N is sent to the search box, so the shortcut works while the focus is in a field.
    QTest::keyClick(Find<QLineEdit>("edtSearch"), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("Add a Contact"));

    // Ctrl+Q hides the window and must not raise any message box.
    QTest::keyClick(List(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList());
}

TEST_F(KeysTest, DeleteInTheListDeletesTheSelectedContactAfterTheQuestion)
{
    Pick(QStringLiteral("Dan"));
    List()->setFocus();
    // The answers are used in order: the first Delete gets No, the second gets Yes.
    boxes.answers = {IDNO, IDYES};
    QTest::keyClick(List(), Qt::Key_Delete);
    // After No, all three rows remain in the folder.
    EXPECT_EQ(folder.Rows().size(), 3) << "No keeps it";
    QTest::keyClick(List(), Qt::Key_Delete);
    // The same question was asked once for each press.
    EXPECT_EQ(boxes.Texts(), QStringList(2, QStringLiteral("Are you sure you want to delete Dan?")));
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Fay"}));
}

TEST_F(KeysTest, DeleteInTheSearchBoxDeletesACharacterOnly)
{
    // Pick leaves "Dan" in the search box. With the cursor at 0, Delete removes the "D" and leaves
    // "an".
    Pick(QStringLiteral("Dan"));
    auto *search = Find<QLineEdit>("edtSearch");
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_Delete);
    EXPECT_EQ(search->text(), QStringLiteral("an"));
    // No question is asked and no row is removed, so Delete inside the box only edits text.
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(folder.Rows().size(), 3);
}

TEST_F(KeysTest, ADoubleClickOnANameOpensThatContactInTheEditor)
{
    QString shownName;
    editor.steps = [&](Tfrm_ContactInfo *shown) {
        shownName = EditorEdit(shown, "edtName")->text();
        Press(shown, "btnCancel");
    };
    // Row 2 of the name-sorted list is Fay (Bea, Dan, Fay).
    const QRect fay = List()->visualRect(List()->model()->index(2, 0));
    // A single click selects the row first, then the double click opens that row.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, fay.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, fay.center());
    EXPECT_EQ(shownName, QStringLiteral("Fay"));
    // After Cancel, the main window still shows the contact that was double-clicked.
    EXPECT_EQ(Field("edtName"), QStringLiteral("Fay"));

    // Reset so that the following check only sees an editor opened by the next double click.
    editor.shown = nullptr;
    // This point is 5 pixels inside the viewport's lower left corner. With three names, no row
    // lies there.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, QPoint(5, List()->viewport()->height() - 5));
    EXPECT_EQ(editor.shown, nullptr) << "below the names there is nothing to open";
}

// Ctrl+Enter and Shift+Enter, on either Enter key, break the line where the cursor stands and
// leave the focus in the field; Enter alone still moves on.
TEST_F(KeysTest, AddressAndNotesTakeLinesOfTheirOwnWithCtrlOrShiftEnter)
{
    // name only labels failure messages. Keypad Enter also carries KeypadModifier, which is how a
    // keypad key arrives.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    };
    editor.steps = [&](Tfrm_ContactInfo *shown) {
        // The editor must be the active window, otherwise QApplication::focusWidget does not
        // report its fields.
        QApplication::setActiveWindow(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        for (const char *memoName : {"memAddress", "memNotes"}) {
            for (const auto &key : keys) {
                // Each memo is cleared for every combination, so each case starts from empty text.
                QPlainTextEdit *memo = EditorMemo(shown, memoName);
                memo->setFocus();
                memo->clear();
                TypeInto(memo, QStringLiteral("1 Main St"));
                QTest::keyClick(memo, key.key, key.modifiers);
                TypeInto(memo, QStringLiteral("Springfield"));
                // The expected text has CR LF between the two typed parts. This is the form
                // FieldText gives for one line break.
                EXPECT_EQ(FieldText(memo), QStringLiteral("1 Main St\r\nSpringfield")) << memoName << ", " << key.name;
                EXPECT_EQ(QApplication::focusWidget(), memo) << memoName << ", " << key.name;
            }
        }
        QLineEdit *name = EditorEdit(shown, "edtName");
        name->setFocus();
        // In a one-line field, Shift+Enter does not break a line. It moves the focus on to
        // memAddress.
        QTest::keyClick(name, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), EditorMemo(shown, "memAddress")) << "a one-line field moves on";
        // A plain Return in memAddress moves the focus away instead of adding a line.
        QTest::keyClick(EditorMemo(shown, "memAddress"), Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), EditorMemo(shown, "memAddress")) << "Enter alone moves on";
        Press(shown, "btnCancel");
    };
    // The editor opens from the menu action and runs the steps stored above.
    Find<QAction>("AddContact1")->trigger();
    EXPECT_NE(editor.shown, nullptr);
}
