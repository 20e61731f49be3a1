/*
 * Drives the main window's Add, Edit and Delete commands through their buttons and menu actions,
 * and checks the list, selection, detail fields, status panels and stored rows afterwards.
 * ContactCommandsTest seeds three contacts and opens the window. Each test sets editor.steps to
 * play the person at the editor before it triggers a command, and scripts or reads message boxes
 * through boxes. ListFollowsTheTable runs a chain of commands over files of several kinds, listed
 * by name or in table order. After each step it compares the list with what a separate read-only
 * SQLite connection reads from the same file.
 */
#include "desktop/MessageBoxes.h"
#include "store/DatabaseError.h"
#include "tests/EditorDriver.h"
#include "tests/HostileValues.h"
#include "tests/MainWindowFixture.h"

#include "store/Uni_DM.h"
#include "store/Uni_Function.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <sqlite3.h>
#include <tuple>

namespace {

// Each test starts with three contacts whose names sort as K-B, K-D, K-F, so their list indexes
// are 0, 1 and 2.
class ContactCommandsTest : public MainWindowFixture {
protected:
    // The rows go into the file before OpenShown, so the window lists them when it first loads.
    void SetUp() override
    {
        folder.Insert({Contact(QStringLiteral("K-B"), QStringLiteral("Bea")), Contact(QStringLiteral("K-D"), QStringLiteral("Dan")),
                       Contact(QStringLiteral("K-F"), QStringLiteral("Fay"))});
        OpenShown();
    }
    // Clearing first makes the typed text replace the loaded name rather than add to it.
    static void TypeName(Tfrm_ContactInfo *editor, const QString &name)
    {
        QLineEdit *edit = EditorEdit(editor, "edtName");
        edit->clear();
        TypeInto(edit, name);
    }

    // Its steps run with the editor once it is shown. Tests read shown to learn whether any editor
    // opened at all.
    EditorDriver editor;
};

} // namespace

// "Cy" sorts between the first and second names, so it lands at index 1. The panel counts from one
// ("Record 2"), and the total rises to four.
TEST_F(ContactCommandsTest, AddShowsTheNewContactAtItsSortedPlace)
{
    QString newKey;
    editor.steps = [&newKey](Tfrm_ContactInfo *shown) {
        TypeName(shown, QStringLiteral("Cy"));
        Press(shown, "btnOK");
        // The key is read inside the steps because the editor is gone once the command returns.
        newKey = shown->ContactKey;
    };
    Find<QToolButton>("tbAdd")->click();
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Cy", "Dan", "Fay"}));
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Field("edtName"), QStringLiteral("Cy"));
    EXPECT_EQ(window->DisplayedContactKey(), newKey);
    EXPECT_EQ(Panel(1), QStringLiteral("Record 2"));
    EXPECT_EQ(Panel(2), QStringLiteral("4 Contacts"));
    // After the command, the global editor pointer must be cleared as well as the editor closed.
    EXPECT_EQ(frm_ContactInfo, nullptr) << "the editor is freed";
}

// Users copy, back up and mail contacts.dat alone, also while the program runs.
TEST_F(ContactCommandsTest, ACopyOfTheFileTakenWhileTheProgramRunsHoldsTheNewContact)
{
    editor.steps = [](Tfrm_ContactInfo *shown) {
        TypeName(shown, QStringLiteral("Cy"));
        Press(shown, "btnOK");
    };
    Find<QAction>("AddContact1")->trigger();
    const QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("contacts.dat"));
    // The file is copied with no step in between, so the row must already be in contacts.dat
    // itself when the command returns.
    ASSERT_TRUE(QFile::copy(folder.DatabasePath(), copy));
    QStringList names;
    // StoredCells gives rows in the file's order, so the names are sorted below before they are
    // compared.
    for (const auto &row : StoredCells(copy))
        names << QString::fromUtf8(row.value(QStringLiteral("contactname")).bytes);
    names.sort();
    EXPECT_EQ(names, QStringList({"Bea", "Cy", "Dan", "Fay"}));
}

TEST_F(ContactCommandsTest, AddOnAnEmptyTableShowsTheOneContact)
{
    // Emptying the table behind the window checks that Add reloads from the file rather than
    // inserting into a list that still shows the old rows.
    folder.Exec(QStringLiteral("delete from contacts"));
    editor.steps = [](Tfrm_ContactInfo *shown) {
        TypeName(shown, QStringLiteral("Solo"));
        Press(shown, "btnOK");
    };
    Find<QAction>("AddContact1")->trigger();
    EXPECT_EQ(ListedNames(), QStringList({"Solo"}));
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Panel(2), QStringLiteral("1 Contacts"));
}

// Renaming the first contact to "Zoe" moves it from index 0 to the end (index 2, "Record 3") under
// the same key K-B.
TEST_F(ContactCommandsTest, EditMovesARenamedContactAndKeepsItSelected)
{
    Pick(QStringLiteral("Bea"));
    editor.steps = [this](Tfrm_ContactInfo *shown) {
        EXPECT_EQ(shown->ContactKey, QStringLiteral("K-B"));
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Edit a Contact"));
        EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "takes the main window's style";
        TypeName(shown, QStringLiteral("Zoe"));
        Press(shown, "btnOK");
    };
    Find<QToolButton>("ttbEdit")->click();
    EXPECT_EQ(ListedNames(), QStringList({"Dan", "Fay", "Zoe"}));
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("K-B"));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Zoe"));
    EXPECT_EQ(Panel(1), QStringLiteral("Record 3"));
}

// An editor of empty fields would store them over the contact: a failed load stops Edit.
TEST_F(ContactCommandsTest, EditWhoseLoadFailsIsReportedOnceAndOpensNoEditor)
{
    Pick(QStringLiteral("Dan"));
    // Renaming the table makes the editor's load fail with SQLite's own message. The box shows
    // that message with a full stop added.
    folder.Exec(QStringLiteral("alter table contacts rename to elsewhere"));
    Find<QAction>("DEditContact1")->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("no such table: contacts.")});
    EXPECT_EQ(editor.shown, nullptr);
    EXPECT_EQ(frm_ContactInfo, nullptr);
    // The table is put back so the test can check that the failed Edit wrote nothing over the
    // contact.
    folder.Exec(QStringLiteral("alter table elsewhere rename to contacts"));
    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("contactname")), QStringLiteral("Dan"));
}

TEST_F(ContactCommandsTest, AContactDeletedWhileItIsEditedCanBeSavedAsANewOne)
{
    Pick(QStringLiteral("Dan"));
    editor.steps = [this](Tfrm_ContactInfo *shown) {
        // The row is deleted while the editor is open, so pressing OK finds no contact to update
        // and the command must ask.
        folder.Exec(QStringLiteral("delete from contacts where pkcontact='K-D'"));
        TypeName(shown, QStringLiteral("Dana"));
        Press(shown, "btnOK");
    };
    Find<QAction>("DEditContact1")->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This contact no longer exists. Save it as a new contact?")});
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Dana", "Fay"}));
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Field("edtName"), QStringLiteral("Dana"));
    // The contact is stored again under a key other than its old one, as a new row.
    EXPECT_NE(window->DisplayedContactKey(), QStringLiteral("K-D"));
}

TEST_F(ContactCommandsTest, CancelReloadsNothing)
{
    Pick(QStringLiteral("Dan"));
    // The row is inserted directly into the file, so it appears only if a command reloads the
    // list. The unchanged list below shows that Cancel did not reload.
    folder.Insert({Contact(QStringLiteral("K-A"), QStringLiteral("Abe"))}); // shows only after a reload
    editor.steps = [](Tfrm_ContactInfo *shown) {
        TypeName(shown, QStringLiteral("Changed"));
        Press(shown, "btnCancel");
    };
    // Both commands run with the same Cancel script. Each must leave the list, the selection and
    // the details as they were.
    for (const char *command : {"AddContact1", "DEditContact1"}) {
        Find<QAction>(command)->trigger();
        EXPECT_EQ(ListedNames(), QStringList({"Bea", "Dan", "Fay"})) << command;
        EXPECT_EQ(List()->ItemIndex(), 1) << command;
        EXPECT_EQ(Field("edtName"), QStringLiteral("Dan")) << command;
        EXPECT_EQ(frm_ContactInfo, nullptr);
    }
}

TEST_F(ContactCommandsTest, EditWithoutASelectionAsksForOne)
{
    // Picking a name that is not listed leaves nothing selected.
    Pick(QStringLiteral("nobody"));
    Find<QAction>("DEditContact1")->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Please select a contact to edit.")}));
    EXPECT_EQ(editor.shown, nullptr);
}

TEST_F(ContactCommandsTest, EditAndDeleteOnAnEmptyListDoNothing)
{
    folder.Exec(QStringLiteral("delete from contacts"));
    // The rows are deleted behind the window, so the list is reloaded first to make it empty
    // before the commands run.
    Find<QAction>("SortbyName1")->trigger(); // reloads the now empty table
    Find<QAction>("DEditContact1")->trigger();
    Find<QAction>("DeleteContact1")->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(editor.shown, nullptr);
}

TEST_F(ContactCommandsTest, DeleteAsksThenShowsTheFirstContact)
{
    Pick(QStringLiteral("Dan"));
    // Only one answer is scripted: the first Delete gets No, and the second goes ahead.
    boxes.answers = {IDNO};
    Find<QToolButton>("tbDel")->click();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Are you sure you want to delete Dan?")}));
    EXPECT_EQ(boxes.At(0).kind, BoxKind::Question);
    EXPECT_EQ(folder.Rows().size(), 3);
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Dan", "Fay"}));

    Find<QAction>("DeleteContact1")->trigger();
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Fay"}));
    // After a delete the list shows its first contact (index 0), not the neighbour of the removed
    // one.
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Field("edtName"), QStringLiteral("Bea"));
    EXPECT_EQ(folder.Rows().size(), 2);
}

TEST_F(ContactCommandsTest, DeletingTheOnlyContactEmptiesEverything)
{
    // Only K-F is left, and the reload makes the list show just that one contact.
    folder.Exec(QStringLiteral("delete from contacts where pkcontact <> 'K-F'"));
    Find<QAction>("SortbyName1")->trigger();
    Pick(QStringLiteral("Fay"));
    Find<QAction>("DeleteContact1")->trigger();
    EXPECT_TRUE(ListedNames().isEmpty());
    EXPECT_EQ(Field("edtName"), QString());
    EXPECT_EQ(window->DisplayedContactKey(), QString());
    EXPECT_EQ(Panel(2), QStringLiteral("0 Contacts"));
}

TEST_F(ContactCommandsTest, AFailedDeleteIsReportedAndTheListStays)
{
    Pick(QStringLiteral("Dan"));
    // The trigger makes every DELETE on contacts fail with the given message. The box shows that
    // text with a full stop added.
    folder.Exec(QStringLiteral("create trigger refuse before delete on contacts begin select raise(abort, 'kept by a trigger'); end"));
    Find<QAction>("DeleteContact1")->trigger();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("kept by a trigger."));
    EXPECT_EQ(ListedNames(), QStringList({"Bea", "Dan", "Fay"}));
    // The contact that failed to delete stays selected at index 1.
    EXPECT_EQ(List()->ItemIndex(), 1);
}

TEST_F(ContactCommandsTest, TheEditorIsFreedWhenAnErrorEscapes)
{
    QPointer<Tfrm_ContactInfo> shown;
    // The handler throws from inside the editor's modal run. The command must still report the
    // error and delete the editor; the QPointer turns null once that happens.
    SetModalHandler([&](QDialog *dialog) -> int {
        shown = qobject_cast<Tfrm_ContactInfo *>(dialog);
        throw DatabaseError(QStringLiteral("disk gone"));
    });
    Find<QAction>("AddContact1")->trigger();
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("disk gone.")}));
    EXPECT_EQ(frm_ContactInfo, nullptr);
    EXPECT_TRUE(shown.isNull()) << "the editor was deleted";
}

// Keys that differ only in letter case come from files of other programs: the contact just
// stored is the one selected and shown, not the first whose key matches it but for case.
TEST_F(ContactCommandsTest, TheEditedContactIsShownWhenAnotherKeyDiffersOnlyInCase)
{
    // "k-d" differs from K-D only in case, and its name sorts first. Triggering Sort by Name twice
    // reloads the list so that the new row shows.
    folder.Insert({Contact(QStringLiteral("k-d"), QStringLiteral("Abe"))});
    Find<QAction>("SortbyName1")->trigger();
    Find<QAction>("SortbyName1")->trigger();
    Pick(QStringLiteral("Dan"));
    editor.steps = [](Tfrm_ContactInfo *shown) {
        TypeName(shown, QStringLiteral("Dane"));
        Press(shown, "btnOK");
    };
    Find<QAction>("DEditContact1")->trigger();
    EXPECT_EQ(window->DisplayedContactKey(), QStringLiteral("K-D"));
    EXPECT_EQ(Field("edtName"), QStringLiteral("Dane"));
    // With the new row first, the list reads Abe, Bea, Dane, Fay, so the edited contact sits at
    // index 2.
    EXPECT_EQ(List()->ItemIndex(), 2);
}

namespace {

// The keys and names of the table as SQLite itself lists them, on a connection of its own.
struct TableRows {
    // Kept in SQLite's own order, so index i of keys and of names belong to the same row.
    QStringList keys;
    QStringList names;
};

// Takes the length from sqlite3_column_bytes, after the text call, so names with embedded NULs
// keep every character. A NULL column gives an empty string.
QString ColumnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Opens its own read-only connection, so the result does not depend on the program's connection.
// byName orders by contactname under that column's collation. Otherwise "not indexed" forces a
// full scan in the table's own order (rowid order, or key order for a WITHOUT ROWID table).
TableRows ReadBySqlite(const QString &path, bool byName)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char *sql = byName ? "select pkcontact,contactname from contacts order by contactname"
                             : "select pkcontact,contactname from contacts not indexed";
    sqlite3_stmt *statement = nullptr;
    // A failed prepare is recorded as a test failure, and the function still returns whatever rows
    // it read.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    TableRows rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.keys << ColumnText(statement, 0);
        rows.names << ColumnText(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Builds a script that replaces the contacts table with the same columns. nameColumn gives the
// name column's definition, and ending closes the statement, adding any table options. For
// example, ("contactname TEXT", ")") gives names compared byte for byte. Dropping the table also
// removes its indexes.
QString ContactsTable(const char *nameColumn, const char *ending)
{
    return QStringLiteral("drop table contacts; create table contacts (pkcontact TEXT primary key, %1, address TEXT, "
                          "home1 TEXT, home2 TEXT, fax1 TEXT, biz1 TEXT, biz2 TEXT, fax2 TEXT, website TEXT, email1 TEXT, "
                          "email2 TEXT, notes TEXT%2")
        .arg(QLatin1String(nameColumn), QLatin1String(ending));
}

// How a file may be made: by the program's own tool, or changed or made by another program.
struct FileKind {
    const char *name;
    // Runs on the empty table, before the test inserts its rows, so it can reshape the table.
    QString before; // run before the rows are stored
    // Runs on the filled table, before the window opens. It changes indexes or adds rows of
    // unusual values.
    QString after;  // run after
};

// Each kind is run both by name and in table order. The kinds cover a missing, reshaped or
// descending name index, binary and NOCASE name columns, WITHOUT ROWID tables, names that are
// numbers, NULL, blobs or invalid UTF-8, rowids of zero, negative and the lowest 64-bit value, and
// a unique name that replaces rows.
const FileKind FileKinds[] = {
    {"TheProgramsOwn", {}, {}},
    {"WithoutTheIndexOfNames", {}, QStringLiteral("drop index contacts_by_name")},
    {"WithAnIndexOfNamesAlone", {},
     QStringLiteral("drop index contacts_by_name; create index by_name on contacts (contactname)")},
    {"WithAnIndexOfNamesAndMail", {},
     QStringLiteral("drop index contacts_by_name; create index by_name_mail on contacts (contactname, email1)")},
    {"WithADescendingIndexOfNames", {},
     QStringLiteral("drop index contacts_by_name; create index by_name_desc on contacts (contactname desc)")},
    {"WithNamesComparedByteForByte", ContactsTable("contactname TEXT", ")"), {}},
    {"WithoutRowids", ContactsTable("contactname TEXT collate nocase", ") without rowid"), {}},
    {"WithNamesThatAreNoText", {},
     QStringLiteral("drop index contacts_by_name; insert into contacts (pkcontact, contactname) "
                    "values ('K-N', 42), ('K-M', null), ('K-R', 4.5), ('K-L', x'00ff')")},
    {"WithANameThatIsNoUtf8", {},
     QStringLiteral("drop index contacts_by_name; insert into contacts (pkcontact, contactname) "
                    "values ('K-I', cast(x'41ff42' as text))")},
    {"WithRowsUnderIdsOfZeroAndBelow", {},
     QStringLiteral("insert into contacts (rowid, pkcontact, contactname) values (0, 'K-Z', 'Ann'), (-5, 'K-Y', 'Bob'), "
                    "(-9223372036854775808, 'K-W', 'ann')")},
    {"WithUniqueNamesThatReplace", ContactsTable("contactname TEXT collate nocase", ", unique (contactname) on conflict replace)"),
     {}},
};

// Each command, and changes by another program or another statement of this one between
// them, in a file of each kind, sorted and in the table's order: the list must show the
// table as SQLite itself lists it, the contact concerned selected and shown, the count
// right, and the same as a full read of the file.
class ListFollowsTheTable : public ContactCommandsTest, public ::testing::WithParamInterface<std::tuple<FileKind, bool>> {
protected:
    // It does not call the base SetUp, so the file holds only the rows below and whatever the
    // kind's statements add.
    void SetUp() override
    {
        const FileKind &kind = std::get<0>(GetParam());
        if (!kind.before.isEmpty())
            folder.Exec(kind.before);
        // Equal names stand in another order by key than in the table.
        folder.Insert({Contact(QStringLiteral("K-7"), QStringLiteral("ann")), Contact(QStringLiteral("K-2"), QStringLiteral("Bob")),
                       Contact(QStringLiteral("K-9"), QStringLiteral("ANN")), Contact(QStringLiteral("K-1"), QStringLiteral("Ann")),
                       Contact(QStringLiteral("K-5"), QStringLiteral("é")), Contact(QStringLiteral("K-3"), QStringLiteral("Émile")),
                       Contact(QStringLiteral("K-8"), QStringLiteral("a") + QChar(0) + QStringLiteral("z")),
                       Contact(QStringLiteral("K-4"), QStringLiteral("A") + QChar(0) + QStringLiteral("b")),
                       Contact(QStringLiteral("K-6"), QStringLiteral("😀 Joy")),
                       Contact(QStringLiteral("K-0"), QStringLiteral("\uE000 Private")),
                       Contact(QStringLiteral("K-A"), QStringLiteral("_x")), Contact(QStringLiteral("K-B"), QStringLiteral("zed"))});
        if (!kind.after.isEmpty())
            folder.Exec(kind.after);
        OpenShown();
        // When ByName() is false, triggering Sort by Name once switches the list to table order
        // before the steps run.
        if (!ByName())
            Find<QAction>("SortbyName1")->trigger();
    }
    static bool ByName() { return std::get<1>(GetParam()); }

    // The key of the contact the editor stored under name.
    QString StoreInEditor(const char *command, const QString &name)
    {
        QString key;
        // The key is captured while the editor still exists. It stays empty if the editor never
        // stores anything.
        editor.steps = [&key, name](Tfrm_ContactInfo *shown) {
            TypeName(shown, name);
            Press(shown, "btnOK");
            key = shown->ContactKey;
        };
        Find<QAction>(command)->trigger();
        return key;
    }
    QString Add(const QString &name) { return StoreInEditor("AddContact1", name); }
    QString Edit(const QString &from, const QString &to)
    {
        Pick(from);
        return StoreInEditor("DEditContact1", to);
    }
    void DeleteKey(const QString &key)
    {
        // The row is found by an exact, case-sensitive key match because keys here may differ only
        // in case. It is scrolled into view so that its rectangle can be clicked.
        const QModelIndex index = List()->model()->index(List()->IndexOfCode(key, Qt::CaseSensitive), 0);
        List()->scrollTo(index);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(index).center());
        Find<QAction>("DeleteContact1")->trigger();
    }
    void DeleteNamed(const QString &name)
    {
        Pick(name);
        Find<QAction>("DeleteContact1")->trigger();
    }

    // A snapshot of everything the window shows, so a reloaded window can be compared field by
    // field.
    struct Shown {
        QStringList keys;
        QStringList names;
        int selected;
        QString displayed;
        QStringList panels;
        bool operator==(const Shown &other) const
        {
            return keys == other.keys && names == other.names && selected == other.selected && displayed == other.displayed
                && panels == other.panels;
        }
    };
    Shown ShownNow() const
    {
        return {ListedKeys(), ListedNames(), List()->ItemIndex(), window->DisplayedContactKey(), {Panel(0), Panel(1), Panel(2)}};
    }

    // shownKey: the contact the command shows; empty: the first one.
    void ExpectShowsTheTable(const char *step, const QString &shownKey, bool alsoReadAgain)
    {
        // SQLite's own listing, in the list's current order, is the expected content.
        const TableRows table = ReadBySqlite(folder.DatabasePath(), ByName());
        EXPECT_EQ(ListedKeys(), table.keys) << step;
        EXPECT_EQ(ListedNames(), table.names) << step;
        // The expected index is the key's position in SQLite's list, or 0 when the command shows
        // the first contact. For example, a key at position 4 must be selected at index 4, with
        // the panel reading "Record 5".
        const int shown = shownKey.isEmpty() ? 0 : int(table.keys.indexOf(shownKey));
        EXPECT_EQ(List()->ItemIndex(), shown) << step;
        EXPECT_EQ(window->DisplayedContactKey(), table.keys.value(shown)) << step;
        EXPECT_EQ(Panel(1), QStringLiteral("Record %1").arg(shown + 1)) << step;
        EXPECT_EQ(Panel(2), QStringLiteral("%1 Contacts").arg(table.keys.size())) << step;
        if (!alsoReadAgain)
            return;
        // Triggering Sort by Name twice reloads the whole file and leaves the sort as it was. The
        // window must then look the same as it did after the command.
        const Shown before = ShownNow();
        Find<QAction>("SortbyName1")->trigger();
        Find<QAction>("SortbyName1")->trigger();
        EXPECT_TRUE(ShownNow() == before) << step << ": not as a full read of the file shows it";
    }
};

} // namespace

TEST_P(ListFollowsTheTable, AfterEveryCommand)
{
    QString added;
    const struct {
        const char *what;
        std::function<QString()> command; // the key of the contact it shows; empty: the first
    } steps[] = {
        {"add a name that others equal but for case", [&] { return Add(QStringLiteral("aNN")); }},
        {"add a name after all others", [&] { return Add(QStringLiteral("Zora")); }},
        {"rename a contact to a name that others equal", [&] { return Edit(QStringLiteral("Bob"), QStringLiteral("ANN")); }},
        {"delete one of equal names", [&] { DeleteNamed(QStringLiteral("ann")); return QString(); }},
        {"another program adds a contact, then add",
         [&] {
             folder.Insert({Contact(QStringLiteral("K-X"), QStringLiteral("Ann x"))});
             // The key is kept so that a later step can delete exactly this contact.
             return added = Add(QStringLiteral("Cy"));
         }},
        {"another program renames a contact, then edit",
         [&] {
             folder.Exec(QStringLiteral("update contacts set contactname='Aaron' where pkcontact='K-B'"));
             return Edit(QStringLiteral("Cy"), QStringLiteral("Ann"));
         }},
        {"another program deletes a contact, then delete",
         [&] {
             folder.Exec(QStringLiteral("delete from contacts where pkcontact='K-A'"));
             DeleteNamed(QStringLiteral("Aaron"));
             return QString();
         }},
        {"this program changes the table elsewhere, then add",
         [&] {
             // This program's own query object changes a row without going through any command, so
             // the next Add must pick up a change it was not told of.
             ExecQuery(DM_Main->qry_Pub, QStringLiteral("update contacts set contactname='Amy' where pkcontact='K-5'"));
             return added = Add(QStringLiteral("Dora"));
         }},
        {"delete the contact just added, then add: its rowid is used again",
         [&] {
             // Deleting by key rather than by name makes sure the just-added row is the one
             // removed, even when other names match it.
             DeleteKey(added);
             return Add(QStringLiteral("Eve"));
         }},
    };
    bool readAgain = false;
    for (const auto &step : steps) {
        const QString shown = step.command();
        // Every other step compares with a full read, which starts the list afresh; in
        // between, changes build on changes.
        ExpectShowsTheTable(step.what, shown, readAgain = !readAgain);
    }
}

// Every file kind is paired with both sort modes. Names such as "WithoutRowidsByName" or
// "TheProgramsOwnInTableOrder" identify each case.
INSTANTIATE_TEST_SUITE_P(Files, ListFollowsTheTable, ::testing::Combine(::testing::ValuesIn(FileKinds), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<FileKind, bool>> &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "ByName" : "InTableOrder");
                         });
