// Times the contact list against the table's size: a full refresh of the real window next to
// a bare SQLite read of the same rows, one keystroke of search, and one Add with the list
// following it. Each runs on small rows (a name, a two-line address, a phone and an e-mail
// address; about 110 bytes) and on realistic rows (about 500 bytes, notes included;
// RealisticContacts.h), the realistic ones also in a file without the index of names.
// Beside them the Find dialog: reading its index of every field, and one keystroke of it with
// the first screenful of rows painted.
// Run: build/tests/bench/pelmora_bench
#include "RealisticContacts.h"
#include "desktop/Look.h"
#include "store/ContactFinder.h"
#include "store/ContactIndex.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "tests/EditorDriver.h"
#include "tests/Fixtures.h"
#include "tests/Offscreen.h"
#include "ui/find/Uni_FindContact.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/ContactList.h"
#include "ui/main/Uni_Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <QThread>
#include <malloc.h>
#include <map>
#include <sqlite3.h>

namespace {

QString GeneratedName(int i)
{
    static const char *const first[] = {"Ann", "Bob", "Carl", "Dora", "Eve", "Finn", "Gus", "Hana", "Ivo", "Jill"};
    static const char *const last[] = {"Smith", "Ng", "Okafor", "Garcia", "Novak", "Kim", "Rossi", "Berg"};
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(first[(i * 7) % 10]), QString::fromLatin1(last[(i * 13) % 8]))
        .arg(i);
}

enum class RowKind { Small, Realistic, RealisticWithoutIndex };

void FillSmallRows(const ContactsFolder &folder, int contacts)
{
    QList<Row> rows;
    for (int i = 0; i < contacts; ++i) {
        Row row = Contact(QStringLiteral("%1").arg(i, 36, 10, QLatin1Char('0')), GeneratedName(i));
        row.insert(QStringLiteral("address"), QStringLiteral("%1 Long Road\r\nSome Town").arg(i));
        row.insert(QStringLiteral("home1"), QStringLiteral("555-%1").arg(i));
        row.insert(QStringLiteral("email1"), QStringLiteral("person%1@example.org").arg(i));
        rows << row;
    }
    folder.Insert(rows);
}

// One database per size and kind of row, filled once and shared by every benchmark of it.
const ContactsFolder &FolderWith(int contacts, RowKind kind)
{
    static std::map<std::pair<int, RowKind>, std::unique_ptr<ContactsFolder>> folders;
    auto &folder = folders[{contacts, kind}];
    if (!folder) {
        folder = std::make_unique<ContactsFolder>();
        if (kind == RowKind::Small)
            FillSmallRows(*folder, contacts);
        else
            FillRealisticContacts(folder->DatabasePath().toStdString(), contacts);
        if (kind == RowKind::RealisticWithoutIndex)
            folder->Exec(QStringLiteral("drop index contacts_by_name"));
    }
    return *folder;
}

// Every cell of every row read as text through the SQLite C API: the least a full read costs.
void ReadThroughSqlite(benchmark::State &state, RowKind kind, const char *sql)
{
    const ContactsFolder &folder = FolderWith(int(state.range(0)), kind);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                bytes += size_t(sqlite3_column_bytes(statement, c));
            }
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

void SqliteFloor(benchmark::State &state, RowKind kind)
{
    ReadThroughSqlite(state, kind, "select * from contacts");
}

// Whole rows sorted by name, as the sqlite3 shell's floor reads them.
void SqliteSortedFloor(benchmark::State &state, RowKind kind)
{
    ReadThroughSqlite(state, kind, "select * from contacts order by contactname");
}

// Only the two columns the list shows, sorted by name.
void SqliteListFloor(benchmark::State &state, RowKind kind)
{
    ReadThroughSqlite(state, kind, "select pkcontact,contactname from contacts order by contactname");
}

struct OpenWindow {
    OpenWindow(int contacts, RowKind kind)
        : window(FolderWith(contacts, kind).Folder())
    {
    }
    TDM_Main module;
    Tfrm_Main window;
};

void OpenQuerySorted(benchmark::State &state, RowKind kind)
{
    OpenWindow open(int(state.range(0)), kind);
    for (auto _ : state)
        OpenQuery(DM_Main->qry_Pub, Statements::ListSortedByName);
}

void OpenQueryUnsorted(benchmark::State &state, RowKind kind)
{
    OpenWindow open(int(state.range(0)), kind);
    for (auto _ : state)
        OpenQuery(DM_Main->qry_Pub, Statements::ListInTableOrder);
}

// What the window's refresh does: the list read by name and shown.
void RefreshContactList(benchmark::State &state, RowKind kind)
{
    OpenWindow open(int(state.range(0)), kind);
    ContactList list(*open.window.findChild<TCodeListBox *>(QStringLiteral("lstContact")), DM_Main->connectionName());
    for (auto _ : state)
        list.Reload(true);
}

// The typed text sorts late, so the walk passes most of the list before it matches.
void SearchKeystroke(benchmark::State &state, RowKind kind, const QString &typed)
{
    OpenWindow open(int(state.range(0)), kind);
    auto *search = open.window.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    search->setText(typed.left(typed.size() - 1));
    for (auto _ : state) {
        search->setText(typed);
        state.PauseTiming();
        search->setText(typed.left(typed.size() - 1));
        state.ResumeTiming();
    }
}

void AddContact(benchmark::State &state, RowKind kind)
{
    OpenWindow open(int(state.range(0)), kind);
    EditorDriver editor;
    editor.steps = [](Tfrm_ContactInfo *shown) {
        EditorEdit(shown, "edtName")->setText(QStringLiteral("Mid Name"));
        Press(shown, "btnOK");
    };
    QAction *add = open.window.findChild<QAction *>(QStringLiteral("AddContact1"));
    for (auto _ : state)
        add->trigger();
    FolderWith(int(state.range(0)), kind).Exec(QStringLiteral("delete from contacts where contactname = 'Mid Name'"));
}

void StartToShownWindow(benchmark::State &state, RowKind kind)
{
    FolderWith(int(state.range(0)), kind);
    for (auto _ : state) {
        OpenWindow open(int(state.range(0)), kind);
        open.window.show();
        QCoreApplication::processEvents();
    }
}

double HeapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// The index of every field, read as Find reads it in the background, and the heap it keeps;
// beside it the heap the window with its list keeps.
void FindIndexRead(benchmark::State &state, RowKind kind)
{
    const ContactsFolder &folder = FolderWith(int(state.range(0)), kind);
    double before = HeapMegabytes();
    {
        OpenWindow open(int(state.range(0)), kind);
        state.counters["window_MB"] = HeapMegabytes() - before;
    }
    for (auto _ : state) {
        before = HeapMegabytes();
        const ContactIndex index = ContactIndex::ReadFile(folder.DatabasePath());
        state.counters["index_MB"] = HeapMegabytes() - before;
    }
}

// One keystroke in the Find dialog: the contacts found and the rows on screen painted.
void FindKeystroke(benchmark::State &state, RowKind kind, const QString &typed)
{
    OpenWindow open(int(state.range(0)), kind);
    ContactFinder finder(FolderWith(int(state.range(0)), kind).DatabasePath());
    finder.Follow();
    while (finder.Reading()) {
        QThread::msleep(10);
        finder.Follow();
    }
    Tfrm_FindContact dialog(finder, true);
    dialog.show();
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtFind"));
    auto *found = dialog.findChild<QWidget *>(QStringLiteral("lstFound"));
    for (auto _ : state) {
        edit->setText(typed);
        found->repaint();
        state.PauseTiming();
        edit->setText(typed.left(typed.size() - 1));
        state.ResumeTiming();
    }
}

// The key of the table's first row, which the benchmark renames back and forth.
QString FirstRowKey(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select pkcontact from contacts order by rowid limit 1", -1, &statement, nullptr);
    QString key;
    if (sqlite3_step(statement) == SQLITE_ROW)
        key = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return key;
}

// The index following one contact renamed from one end of the list to the other, as after
// the window's own Edit, instead of being read again.
void FindFollowsOneRow(benchmark::State &state, RowKind kind)
{
    const ContactsFolder &folder = FolderWith(int(state.range(0)), kind);
    ContactFinder finder(folder.DatabasePath());
    finder.Follow();
    while (finder.Reading()) {
        QThread::msleep(10);
        finder.Follow();
    }
    const QString key = FirstRowKey(folder.DatabasePath());
    const QString names[] = {QStringLiteral("Aaa Moved"), QStringLiteral("Zzz Moved")};
    for (auto _ : state) {
        state.PauseTiming();
        folder.Exec(QStringLiteral("update contacts set contactname = '%1' where pkcontact = '%2'").arg(names[state.iterations() % 2], key));
        state.ResumeTiming();
        finder.RowStored(key, true);
    }
}

} // namespace

constexpr auto Small = RowKind::Small;
constexpr auto Realistic = RowKind::Realistic;
constexpr auto Ms = benchmark::kMillisecond;

BENCHMARK_CAPTURE(SqliteFloor, small, Small)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(SqliteSortedFloor, small, Small)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(OpenQuerySorted, small, Small)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(OpenQueryUnsorted, small, Small)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(RefreshContactList, small, Small)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(SearchKeystroke, small, Small, QStringLiteral("Ivo Ber"))->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(AddContact, small, Small)->Arg(100000)->Unit(Ms);
BENCHMARK_CAPTURE(StartToShownWindow, small, Small)->Arg(100000)->Unit(Ms)->Iterations(3);

BENCHMARK_CAPTURE(SqliteFloor, realistic, Realistic)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(SqliteSortedFloor, realistic, Realistic)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(SqliteListFloor, realistic, Realistic)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(RefreshContactList, realistic, Realistic)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(SearchKeystroke, realistic, Realistic, QStringLiteral("Zoe Y"))->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(AddContact, realistic, Realistic)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(StartToShownWindow, realistic, Realistic)->Arg(100000)->Unit(Ms)->Iterations(3);

BENCHMARK_CAPTURE(FindIndexRead, realistic, Realistic)->Arg(100000)->Arg(1000000)->Unit(Ms)->Iterations(1);
BENCHMARK_CAPTURE(FindFollowsOneRow, realistic, Realistic)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(FindKeystroke, realistic_a, Realistic, QStringLiteral("a"))->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(FindKeystroke, realistic_jose_lyon, Realistic, QStringLiteral("jose lyon"))->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(FindKeystroke, realistic_biscuit, Realistic, QStringLiteral("biscuit"))->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(FindKeystroke, realistic_digits, Realistic, QStringLiteral("4930123"))->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(FindKeystroke, realistic_nothing, Realistic, QStringLiteral("zzqx"))->Arg(100000)->Arg(1000000)->Unit(Ms);

constexpr auto WithoutIndex = RowKind::RealisticWithoutIndex;
BENCHMARK_CAPTURE(SqliteListFloor, realistic_without_index, WithoutIndex)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(RefreshContactList, realistic_without_index, WithoutIndex)->Arg(100000)->Arg(1000000)->Unit(Ms);
BENCHMARK_CAPTURE(AddContact, realistic_without_index, WithoutIndex)->Arg(100000)->Arg(1000000)->Unit(Ms);

int main(int argc, char *argv[])
{
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SetUpApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
