/*
 * Drives the contact editor dialog in add and edit mode through keystrokes, pastes and button
 * presses, and checks both its widgets and what ends up in the SQLite contacts table. Each test
 * gets an EditorTest fixture holding a message box recorder, a contacts folder and a data module
 * opened on that folder. Show builds and activates an editor. Type and Paste aim input at a field
 * by its object name. LimitOf and Fitted give the text a field is expected to keep. Some tests
 * write rows with raw sqlite3 calls, then compare the stored cells byte for byte by key.
 */
#include "store/Uni_DM.h"
#include "tests/EditorDriver.h"
#include "tests/Fixtures.h"
#include "tests/HostileValues.h"
#include "tests/Seams.h"
#include "ui/ContactFields.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

namespace {

class EditorTest : public ::testing::Test {
protected:
    // Key, name and mode are set before anything is shown, and the row is loaded only in EditMode,
    // so the fields hold the stored values when the window appears. The wait for activation
    // matters because focus checks through QApplication::focusWidget only see widgets of the
    // active window.
    std::unique_ptr<Tfrm_ContactInfo> Show(int mode, const QString &key = QString(), const QString &name = QString())
    {
        auto editor = std::make_unique<Tfrm_ContactInfo>();
        editor->ContactKey = key;
        editor->ContactName = name;
        editor->SetTag(mode);
        if (mode == Tfrm_ContactInfo::EditMode)
            editor->LoadContact();
        editor->show();
        QApplication::setActiveWindow(editor.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor;
    }
    // Both lookups dereference the findChild result directly, so they require a label named
    // lblTitle and a button named btnOK.
    static QString Title(Tfrm_ContactInfo *editor)
    {
        return editor->findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
    }
    static QString OkCaption(Tfrm_ContactInfo *editor)
    {
        return editor->findChild<QPushButton *>(QStringLiteral("btnOK"))->text();
    }

    // Tests read the captured box texts, captions and kinds through this member, and set the
    // answers to questions through it.
    BoxRecorder boxes;
    ContactsFolder folder;
    // Relies on folder being declared above it: members are initialized in declaration order, so
    // the folder exists when the data module is opened on it.
    std::unique_ptr<TDM_Main> module = OpenDataModule(folder);
};

// Fields in the order of the contact columns after the key: index c is stored under
// ContactColumns.at(c + 1), as the stored-cell checks assume, and index 0 is the name.
const char *const FieldNames[] = {"edtName", "memAddress", "edtHome1", "edtHome2", "edtFax1", "edtBiz1",
                                  "edtBiz2", "edtFax2",    "edtWeb",   "edtMail1", "edtMail2", "memNotes"};

// Memos are told apart only by the mem prefix of their object name, so renaming a field changes
// both its limit and how Fitted treats its line breaks.
bool IsMemo(const char *field)
{
    return QLatin1String(field).startsWith(QLatin1String("mem"));
}

// Limits are in UTF-16 code units: 255 for either memo, 80 for edtWeb, edtMail1 and edtMail2, and
// 40 for every other one-line edit; edtHome1, for example, gets 40.
int LimitOf(const char *field)
{
    const QLatin1String name(field);
    if (IsMemo(field))
        return 255;
    return name == QLatin1String("edtWeb") || name.startsWith(QLatin1String("edtMail")) ? 80 : 40;
}

// Focus is set first so that the typed keys go to this field. The field must exist, since the
// findChild result is used without a check.
void Type(Tfrm_ContactInfo *editor, const char *field, const QString &text)
{
    QWidget *widget = editor->findChild<QWidget *>(QString::fromLatin1(field));
    widget->setFocus();
    TypeInto(widget, text);
}

} // namespace

// Each geometry is relative to the widget's parent, so the edits are placed inside their group
// boxes rather than in the window.
TEST_F(EditorTest, IsLaidOutAsItsTable)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    EXPECT_EQ(editor->size(), QSize(410, 472));
    const struct {
        const char *name;
        QRect geometry;
    } layout[] = {
        {"Image2", {16, 8, 32, 32}},        {"GroupBox1", {9, 44, 393, 114}},  {"edtName", {56, 18, 329, 21}},
        {"memAddress", {56, 42, 329, 63}},  {"GroupBox2", {9, 163, 393, 77}},  {"edtHome1", {56, 20, 85, 21}},
        {"edtHome2", {188, 20, 85, 21}},    {"edtFax1", {301, 20, 85, 21}},    {"edtBiz1", {56, 47, 85, 21}},
        {"edtBiz2", {188, 47, 85, 21}},     {"edtFax2", {301, 47, 85, 21}},    {"GroupBox3", {9, 247, 393, 97}},
        {"edtWeb", {56, 16, 305, 21}},      {"edtMail1", {56, 41, 305, 21}},   {"edtMail2", {56, 66, 305, 21}},
        {"btnWeb", {364, 16, 21, 21}},      {"btnEMail1", {364, 41, 21, 21}},  {"btnEMail2", {364, 66, 21, 21}},
        {"GroupBox4", {9, 351, 393, 81}},   {"Image1", {9, 25, 32, 32}},       {"memNotes", {48, 13, 337, 58}},
        {"btnOK", {240, 440, 75, 25}},      {"btnCancel", {326, 440, 75, 25}},
    };
    for (const auto &control : layout) {
        QWidget *widget = editor->findChild<QWidget *>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
    }
    QLabel *title = editor->findChild<QLabel *>(QStringLiteral("lblTitle"));
    EXPECT_EQ(title->pos(), QPoint(64, 6));
    EXPECT_EQ(title->font().pixelSize(), 24);
    // No push button may be default or autoDefault, so Return is not taken by a button; the Enter
    // navigation test relies on this.
    for (QPushButton *button : editor->findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
}

TEST_F(EditorTest, TypingStopsAtEachFieldsLimit)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    // 300 units exceed every limit, even the memos' 255, so each field must stop exactly at
    // LimitOf; no line break is typed, so a memo's count equals its typed count.
    const QString longText(300, QLatin1Char('7'));
    for (const char *field : FieldNames) {
        Type(editor.get(), field, longText);
        EXPECT_EQ(FieldText(editor->findChild<QWidget *>(QString::fromLatin1(field))).size(), LimitOf(field)) << field;
    }
}

namespace {

// The text reaches the widget through the clipboard and Ctrl+V, not key by key. The clipboard
// still holds the text afterwards.
void Paste(Tfrm_ContactInfo *editor, const char *field, const QString &text)
{
    QWidget *widget = editor->findChild<QWidget *>(QString::fromLatin1(field));
    widget->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// No limit ever keeps half of a character, and the memo's limit holds for every paste,
// the first into an empty memo too; a line break counts two there.
TEST_F(EditorTest, APasteOrKeyAtALimitNeverKeepsHalfACharacter)
{
    // The emoji takes two UTF-16 units, so a limit falling between them must drop both.
    const QString emoji = QStringLiteral("😀");
    // Worked cases: 39 a plus the emoji would reach 41 units against edtName's 40, so the emoji is
    // dropped and the b after it too. With 38 a the emoji ends exactly at 40 and only the b is
    // dropped. In memNotes, 254 n plus a LF counted as two would make 256, so the paste stops
    // before it.
    const struct {
        const char *field;
        QString before; // typed first
        QString pasted;
        QString kept;
    } cases[] = {
        {"edtName", QString(), QString(39, 'a') + emoji + "b", QString(39, 'a')},
        {"edtName", QString(39, 'a'), emoji, QString(39, 'a')},
        {"edtName", QString(38, 'a'), emoji + "b", QString(38, 'a') + emoji},
        {"edtWeb", QString(), QString(79, 'w') + emoji, QString(79, 'w')},
        {"memAddress", QString(), QString(300, 'm'), QString(255, 'm')},
        {"memAddress", QString(), QString(7956, 'm'), QString(255, 'm')},
        {"memAddress", QString(), QString(254, 'm') + emoji, QString(254, 'm')},
        {"memNotes", QString(200, 'n'), QString(60, 'n'), QString(255, 'n')},
        {"memNotes", QString(), QString(254, 'n') + "\nx", QString(254, 'n')},
        {"memNotes", QString(), QString(252, 'n') + "\r\n" + emoji + "x", QString(252, 'n') + "\r\n"},
    };
    for (const auto &c : cases) {
        auto editor = Show(Tfrm_ContactInfo::AddMode);
        Type(editor.get(), c.field, c.before);
        Paste(editor.get(), c.field, c.pasted);
        EXPECT_EQ(FieldText(editor->findChild<QWidget *>(QString::fromLatin1(c.field))), c.kept)
            << c.field << " after " << c.before.size() << " typed and " << c.pasted.size() << " pasted";
    }
    // A typed emoji is checked as well: after 254 n in memNotes, its two units would make 256, so
    // none of it is kept.
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    Type(editor.get(), "memNotes", QString(254, 'n') + emoji);
    EXPECT_EQ(FieldText(editor->findChild<QWidget *>(QStringLiteral("memNotes"))), QString(254, 'n')) << "typed";
}

namespace {

// What a field keeps of a pasted value: a one-line edit the value up to its limit, without a
// half character at its end; a memo whole characters up to its limit, with each line break
// (CR LF, CR, LF or a paragraph separator) as CR LF, counting two.
QString Fitted(const QString &value, const char *field)
{
    const int limit = LimitOf(field);
    if (!IsMemo(field)) {
        QString kept = value.left(limit);
        // In a one-line edit, only a cut exactly at the limit can split a pair. If the last unit
        // kept is a high surrogate, its partner was cut off, so it is dropped too. For example, 39
        // a plus the emoji keeps 40 units, ends on the high half and is chopped to 39.
        if (kept.size() == limit && kept.back().isHighSurrogate())
            kept.chop(1);
        return kept;
    }
    QString kept;
    // Memos are walked one unit at a time because a break may grow from one unit to two. The loop
    // stops at the first unit that would pass the limit, so a shorter unit after it is not kept
    // either.
    for (int i = 0; i < value.size();) {
        const QChar c = value.at(i);
        // A CR directly followed by a LF is one break and consumes two input units; a lone CR or
        // LF consumes one. Each break is kept as CR LF.
        const bool crlf = c == QLatin1Char('\r') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n');
        const bool lineBreak = crlf || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
        // A high surrogate joins the next unit only when that unit is a low surrogate; otherwise
        // it is copied alone as one unit.
        const bool pair = c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate();
        const QString unit = lineBreak ? QStringLiteral("\r\n") : value.mid(i, pair ? 2 : 1);
        if (kept.size() + unit.size() > limit)
            break;
        kept += unit;
        i += crlf || pair ? 2 : 1;
    }
    return kept;
}

} // namespace

// Each hostile value makes one new contact. The name gets a Name prefix so that no value is
// refused as a blank name. QMap::insert replaces an entry under an equal key, so the size check
// also catches two contacts sharing a key.
TEST_F(EditorTest, HostileValuesPastedIntoEveryFieldAreStoredAsTheFieldsHoldThem)
{
    QMap<QByteArray, QStringList> expected; // by key
    for (const QString &value : HostileValues()) {
        auto editor = Show(Tfrm_ContactInfo::AddMode);
        QStringList kept;
        for (const char *field : FieldNames) {
            // A pointer comparison is enough here, because field is taken from the same FieldNames
            // array.
            const QString pasted = field == FieldNames[0] ? QStringLiteral("Name ") + value : value;
            Paste(editor.get(), field, pasted);
            kept << Fitted(pasted, field);
        }
        Press(editor.get(), "btnOK");
        ASSERT_EQ(editor->result(), mrOk);
        expected.insert(editor->ContactKey.toLatin1(), kept);
    }
    const auto stored = StoredCells(folder.DatabasePath());
    ASSERT_EQ(stored.size(), expected.size());
    for (auto row = expected.cbegin(); row != expected.cend(); ++row) {
        for (int c = 0; c < row.value().size(); ++c)
            EXPECT_EQ(stored.value(row.key()).value(ContactColumns.at(c + 1)), (StoredCell{SQLITE_TEXT, StoredBytes(row.value().at(c))}))
                << FieldNames[c] << " of " << row.key().toStdString();
    }
}

// Escape in a memo must leave the dialog open and the memo's text intact, unlike Escape in
// edtName, which closes the editor in the cancel test.
TEST_F(EditorTest, EscapeInTheAddressOrTheNotesKeepsTheEditorOpen)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    for (const char *memo : {"memAddress", "memNotes"}) {
        Type(editor.get(), memo, QStringLiteral("typed"));
        QTest::keyClick(editor->findChild<QWidget *>(QString::fromLatin1(memo)), Qt::Key_Escape);
        EXPECT_TRUE(editor->isVisible()) << memo;
        EXPECT_EQ(EditorMemo(editor.get(), memo)->toPlainText(), QStringLiteral("typed")) << memo;
    }
}

TEST_F(EditorTest, EnterMovesToTheNextFieldSkippingTheLinkButtons)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    // The order skips btnWeb, btnEMail1 and btnEMail2, and wraps from btnCancel back to edtName;
    // starting at edtName, 14 presses visit the 14 names after it.
    const QStringList order = {"edtName", "memAddress", "edtHome1", "edtHome2", "edtFax1", "edtBiz1",  "edtBiz2",
                               "edtFax2", "edtWeb",     "edtMail1", "edtMail2", "memNotes", "btnOK",   "btnCancel",
                               "edtName"};
    editor->findChild<QWidget *>(QStringLiteral("edtName"))->setFocus();
    for (int i = 1; i < order.size(); ++i) {
        // Each press goes to whatever holds the focus at that moment, so one wrong step makes
        // every later expectation fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order.at(i)) << "after " << order.at(i - 1).toStdString();
    }
    EXPECT_TRUE(editor->isVisible()) << "Enter never presses OK";
}

TEST_F(EditorTest, AddModeInsertsEveryFieldUnderAFreshKey)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Add a Contact"));
    EXPECT_EQ(Title(editor.get()), QStringLiteral("Adding a New Contact"));
    EXPECT_EQ(OkCaption(editor.get()), QStringLiteral("&OK"));
    // The name carries leading and trailing spaces and percent signs. The last note mixes scripts
    // with an emoji and a LF. All values are expected untrimmed, with each memo LF stored as CR
    // LF.
    const QStringList typed = {"  O'Brien 50% %s ", "1 Quay\nDublin", "01", "02", "03", "04", "05", "06",
                               "http://x.ie",        "o@x.ie",         "o2@x.ie", "王 — محمد — 😀\nline 2"};
    for (int i = 0; i < typed.size(); ++i)
        Type(editor.get(), FieldNames[i], typed.at(i));
    Press(editor.get(), "btnOK");
    EXPECT_EQ(editor->result(), mrOk);
    EXPECT_FALSE(editor->isVisible());
    // A fresh key must be exactly 36 characters drawn from upper-case hex digits and hyphens.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(editor->ContactKey).hasMatch());

    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("pkcontact")), editor->ContactKey);
    QStringList stored;
    for (const QString &column : ContactColumns.mid(1))
        stored << rows.first().value(column);
    QStringList expected = typed;
    expected[1] = QStringLiteral("1 Quay\r\nDublin");
    expected[11] = QStringLiteral("王 — محمد — 😀\r\nline 2");
    EXPECT_EQ(stored, expected) << "stored as typed, untrimmed, lines kept";
}

// White space of any script, controls and invisible format characters show nothing; a name
// of only those would be a row no one can find in the list.
TEST_F(EditorTest, ANameThatShowsNothingIsRefusedAndAnyOtherTaken)
{
    // The refused names consist only of characters that show nothing. The last four cases each
    // hold something else and are taken.
    const struct {
        QString name;
        bool taken;
    } cases[] = {
        {QString(QChar(0x00A0)), false}, {QString(QChar(0x3000)), false}, {QString(QChar(0x2028)), false},
        {QString(QChar(0x2029)), false}, {QString(QChar(0x0085)), false}, {QString(QChar(0xFEFF)), false},
        {QString(QChar(0x200B)) + QChar(0x1680), false}, {QStringLiteral(" \t\x0b"), false},
        {QString(QChar(0x00A0)) + QStringLiteral("x"), true}, {QString::fromUtf8("😀"), true},
        {QString(QChar(0xFEFF)) + QStringLiteral("Ann"), true}, {QString(QChar(0xD800)), true},
    };
    for (const auto &c : cases) {
        // The recorded boxes are cleared for each case, so Texts holds only the messages of that
        // attempt.
        boxes.boxes.clear();
        auto editor = Show(Tfrm_ContactInfo::AddMode);
        EditorEdit(editor.get(), "edtName")->setText(c.name); // as pasted
        Press(editor.get(), "btnOK");
        EXPECT_EQ(editor->result() == mrOk, c.taken) << c.name.toStdString();
        EXPECT_EQ(boxes.Texts(), c.taken ? QStringList() : QStringList{QStringLiteral("Please enter a valid Name.")})
            << c.name.toStdString();
    }
}

// Typing spaces only gives a blank name. The expectations check that the refusal puts the focus
// back in edtName, keeps edtHome1's 555 and writes no row.
TEST_F(EditorTest, ABlankNameIsRefusedAndTheDialogStaysOpen)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    Type(editor.get(), "edtName", QStringLiteral("   "));
    Type(editor.get(), "edtHome1", QStringLiteral("555"));
    Press(editor.get(), "btnOK");
    ASSERT_EQ(boxes.Texts(), QStringList({QStringLiteral("Please enter a valid Name.")}));
    EXPECT_EQ(boxes.At(0).caption, QStringLiteral("Information"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edtName"));
    EXPECT_EQ(EditorEdit(editor.get(), "edtHome1")->text(), QStringLiteral("555"));
    EXPECT_TRUE(folder.Rows().isEmpty());
}

// The stored website holds 120 characters, above edtWeb's limit of 80; loading must not cut it,
// and it is written back whole. The title shows the ContactName given by the caller, not the
// stored name. The stored CR LF in the address shows as one LF in the memo and is saved as CR LF
// again.
TEST_F(EditorTest, EditModeLoadsTheRowAndUpdatesIt)
{
    Row row = Contact(QStringLiteral("K1"), QStringLiteral("Stored Name"));
    row.insert(QStringLiteral("address"), QStringLiteral("a\r\nb"));
    row.insert(QStringLiteral("website"), QString(120, QLatin1Char('w')));
    folder.Insert({row, Contact(QStringLiteral("K2"), QStringLiteral("Other"))});
    auto editor = Show(Tfrm_ContactInfo::EditMode, QStringLiteral("K1"), QStringLiteral("Name From Caller"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit a Contact"));
    EXPECT_EQ(Title(editor.get()), QStringLiteral("Name From Caller"));
    EXPECT_EQ(OkCaption(editor.get()), QStringLiteral("&Update"));
    EXPECT_EQ(EditorEdit(editor.get(), "edtName")->text(), QStringLiteral("Stored Name"));
    EXPECT_EQ(EditorMemo(editor.get(), "memAddress")->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(EditorEdit(editor.get(), "edtWeb")->text().size(), 120) << "a longer stored value is not cut";

    // The expected result, Stored Name Jr, means the typed text lands after the loaded name.
    Type(editor.get(), "edtName", QStringLiteral(" Jr"));
    Press(editor.get(), "btnOK");
    EXPECT_EQ(editor->result(), mrOk);
    EXPECT_EQ(editor->ContactKey, QStringLiteral("K1"));
    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value(QStringLiteral("contactname")), QStringLiteral("Stored Name Jr"));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("address")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(rows.at(0).value(QStringLiteral("website")), QString(120, QLatin1Char('w')));
    EXPECT_EQ(rows.at(1).value(QStringLiteral("contactname")), QStringLiteral("Other"));
}

namespace {

// Cells another program may have written: NULL, BLOBs, integers, reals, bytes that are no
// UTF-8, and hostile texts; chosen for each column of each row from a fixed seed.
QList<StoredCell> ForeignCells()
{
    // The fixed kinds come first, then one TEXT cell for each hostile value. The order matters
    // because the seeded picker chooses cells by index.
    QList<StoredCell> cells = {
        {SQLITE_NULL, {}},
        {SQLITE_BLOB, {}},
        {SQLITE_BLOB, QByteArray("\x00\xff\x80'\r\n", 6)},
        {SQLITE_INTEGER, "-9223372036854775808"},
        {SQLITE_INTEGER, "42"},
        {SQLITE_FLOAT, "0.1"},
        {SQLITE_TEXT, "\xff\xfe"},
        {SQLITE_TEXT, "\xc0\xaf overlong"},
        {SQLITE_TEXT, "\xed\xa0\x80 surrogate"},
        {SQLITE_TEXT, "cut \xe2\x82"},
    };
    for (const QString &value : HostileValues())
        cells << StoredCell{SQLITE_TEXT, StoredBytes(value)};
    return cells;
}

// The kind picks the sqlite3 bind call. Integer and real cells hold their value as text and are
// parsed here. SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. Any other
// kind, SQLITE_TEXT included, is bound as text with the exact bytes given.
void Bind(sqlite3_stmt *statement, int index, const StoredCell &cell)
{
    switch (cell.type) {
    case SQLITE_NULL:
        sqlite3_bind_null(statement, index);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(statement, index, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_INTEGER:
        sqlite3_bind_int64(statement, index, cell.bytes.toLongLong());
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(statement, index, cell.bytes.toDouble());
        break;
    default:
        sqlite3_bind_text(statement, index, cell.bytes.constData(), int(cell.bytes.size()), SQLITE_TRANSIENT);
    }
}

// Writes the rows as another program would, into a table whose columns declare no type, so
// that every cell keeps the kind it was given.
void WriteForeignRows(const ContactsFolder &folder, const QList<QList<StoredCell>> &rows)
{
    // The table is recreated with bare column names. Such columns have no type affinity, so an
    // integer, real or blob keeps its kind instead of being converted.
    folder.Exec(QStringLiteral("drop table contacts"));
    folder.Exec(QStringLiteral("create table contacts (%1)").arg(ContactColumns.join(QLatin1Char(','))));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QStringList marks(ContactColumns.size(), QStringLiteral("?"));
    const QByteArray sql = QStringLiteral("insert into contacts values (%1)").arg(marks.join(QLatin1Char(','))).toUtf8();
    for (const QList<StoredCell> &row : rows) {
        sqlite3_stmt *statement = nullptr;
        // A statement is prepared for each row. Parameter i + 1 takes cell i, so the key at index
        // 0 binds first and the field cells follow in column order.
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        for (int i = 0; i < row.size(); ++i)
            Bind(statement, i + 1, row.at(i));
        // A failed step is reported with SQLite's message, and the remaining rows are still
        // written.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

} // namespace

// An edit of one field writes that field as typed and every other field back exactly as
// it was stored, whatever another program put there.
TEST_F(EditorTest, EditingOneFieldOfARowAnotherProgramWroteKeepsEveryOtherCellExactly)
{
    // Seed 7 gives the same picks on every run. Twice as many rows as fields are made, so with
    // edited = r % 12 each field is edited in two rows.
    const QList<StoredCell> cells = ForeignCells();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, int(cells.size()) - 1);
    QList<QList<StoredCell>> rows;
    for (int r = 0; r < 2 * int(std::size(FieldNames)); ++r) {
        QList<StoredCell> row{{SQLITE_TEXT, QByteArray("K") + QByteArray::number(r)}};
        for (size_t c = 0; c < std::size(FieldNames); ++c)
            row << cells.at(pick(random));
        // fromUtf8 turns a NULL or empty cell into an empty string. Names that decode blank are
        // replaced, because the editor would refuse them and no update would happen.
        if (IsBlank(QString::fromUtf8(row.at(1).bytes)))
            row[1] = {SQLITE_TEXT, "a name"}; // a blank name is refused before anything is stored
        rows << row;
    }
    WriteForeignRows(folder, rows);

    for (int r = 0; r < rows.size(); ++r) {
        const int edited = r % int(std::size(FieldNames));
        // Two non-ASCII characters surround the row number; for row 3 the text is typed, a
        // non-ASCII character, 3 and a second non-ASCII character.
        const QString typed = QStringLiteral("typed\u00a0%1\u2028").arg(r);
        auto editor = Show(Tfrm_ContactInfo::EditMode, QString::fromLatin1(rows.at(r).first().bytes));
        QWidget *field = editor->findChild<QWidget *>(QString::fromLatin1(FieldNames[edited]));
        field->setFocus();
        // Ctrl+A selects the loaded value, so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        TypeInto(field, typed);
        Press(editor.get(), "btnOK");
        ASSERT_EQ(editor->result(), mrOk) << "row " << r;
        // Only the edited column changes in the expected row, offset by one for the key, so every
        // other cell must come back with its original kind and bytes.
        rows[r][edited + 1] = {SQLITE_TEXT, typed.toUtf8()};
    }
    const auto stored = StoredCells(folder.DatabasePath());
    for (const QList<StoredCell> &row : rows) {
        for (int c = 0; c < ContactColumns.size(); ++c)
            EXPECT_EQ(stored.value(row.first().bytes).value(ContactColumns.at(c)), row.at(c))
                << row.first().bytes.toStdString() << ", " << ContactColumns.at(c).toStdString();
    }
}

// The contact was deleted by another program before or while it was edited: the update
// changes no row, and the input is neither lost nor reported as saved.
TEST_F(EditorTest, UpdatingAContactThatIsGoneAsksWhetherToSaveItAsANewOne)
{
    // Loading a missing key leaves the name empty. The first OK is answered No: the dialog stays
    // open with its input, and the table still holds only K2. The second is answered Yes: a new
    // row with a new key is added after K2.
    folder.Insert({Contact(QStringLiteral("K2"), QStringLiteral("Other"))});
    auto editor = Show(Tfrm_ContactInfo::EditMode, QStringLiteral("GONE"), QStringLiteral("Gone"));
    EXPECT_EQ(EditorEdit(editor.get(), "edtName")->text(), QString());
    Type(editor.get(), "edtName", QStringLiteral("New"));
    Type(editor.get(), "edtHome1", QStringLiteral("555"));

    boxes.answers = {IDNO};
    Press(editor.get(), "btnOK");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This contact no longer exists. Save it as a new contact?")});
    EXPECT_EQ(boxes.At(0).kind, BoxKind::Question);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(EditorEdit(editor.get(), "edtName")->text(), QStringLiteral("New"));
    EXPECT_EQ(folder.Rows().size(), 1);

    boxes.answers = {IDYES};
    Press(editor.get(), "btnOK");
    EXPECT_EQ(editor->result(), mrOk);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NE(editor->ContactKey, QStringLiteral("GONE"));
    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("pkcontact")), editor->ContactKey);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("contactname")), QStringLiteral("New"));
    EXPECT_EQ(rows.at(1).value(QStringLiteral("home1")), QStringLiteral("555"));
}

// Renaming the table makes the insert fail; the box shows SQLite's message followed by a period.
// The key of the failed attempt is kept so that the retry can be shown to use another.
TEST_F(EditorTest, AFailedInsertKeepsTheInputAndTheNextOkUsesANewKey)
{
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    Type(editor.get(), "edtName", QStringLiteral("Kept"));
    folder.Exec(QStringLiteral("alter table contacts rename to elsewhere"));
    Press(editor.get(), "btnOK");
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("no such table: contacts.")}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(EditorEdit(editor.get(), "edtName")->text(), QStringLiteral("Kept"));
    const QString firstKey = editor->ContactKey;

    folder.Exec(QStringLiteral("alter table elsewhere rename to contacts"));
    Press(editor.get(), "btnOK");
    EXPECT_EQ(editor->result(), mrOk);
    EXPECT_NE(editor->ContactKey, firstKey);
    const QList<Row> rows = folder.Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("pkcontact")), editor->ContactKey);
}

TEST_F(EditorTest, CancelEscapeAndTheCloseBoxStoreNothing)
{
    // There are three ways out: the Cancel button, Escape in a one-line edit, and closing the
    // window. Each must hide the editor with mrCancel. The table is checked once, after all three.
    const std::function<void(Tfrm_ContactInfo *)> ways[] = {
        [](Tfrm_ContactInfo *editor) { Press(editor, "btnCancel"); },
        [](Tfrm_ContactInfo *editor) { QTest::keyClick(EditorEdit(editor, "edtName"), Qt::Key_Escape); },
        [](Tfrm_ContactInfo *editor) { editor->close(); },
    };
    for (const auto &leave : ways) {
        auto editor = Show(Tfrm_ContactInfo::AddMode);
        Type(editor.get(), "edtName", QStringLiteral("Never stored"));
        leave(editor.get());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), mrCancel);
    }
    EXPECT_TRUE(folder.Rows().isEmpty());
}

// The buttons use the texts as typed, before anything is saved. The web address opens without its
// leading space and with its upper-case scheme untouched. The second mail, which has no @, is
// refused with a box, and the focus moves to its field.
TEST_F(EditorTest, LinkButtonsUseTheTypedTextsAndFocusAFieldThatFailsItsCheck)
{
    ShellRecorder shell;
    auto editor = Show(Tfrm_ContactInfo::AddMode);
    Type(editor.get(), "edtWeb", QStringLiteral(" HTTP://unsaved.example"));
    Type(editor.get(), "edtMail1", QStringLiteral("first@example.org"));
    Type(editor.get(), "edtMail2", QStringLiteral("second"));
    const struct {
        const char *button;
        const char *opened;   // empty: refused
        const char *focused;  // where the focus is afterwards
    } cases[] = {
        {"btnWeb", "HTTP://unsaved.example", "edtName"},
        {"btnEMail1", "mailto:first@example.org", "edtName"},
        {"btnEMail2", "", "edtMail2"},
    };
    for (const auto &c : cases) {
        // The focus is reset to edtName before each press, so the focused widget afterwards shows
        // whether the button moved it.
        editor->findChild<QWidget *>(QStringLiteral("edtName"))->setFocus();
        shell.requests.clear();
        boxes.boxes.clear();
        Press(editor.get(), c.button);
        const QString opened = QString::fromUtf8(c.opened);
        EXPECT_EQ(shell.Files(), opened.isEmpty() ? QStringList() : QStringList{opened}) << c.button;
        EXPECT_EQ(boxes.Texts(), opened.isEmpty() ? QStringList{QStringLiteral("Not a valid email address.")}
                                                  : QStringList()) << c.button;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focused)) << c.button;
    }
    EXPECT_TRUE(folder.Rows().isEmpty()) << "nothing is saved by the link buttons";
}
