#include "app/QueryCommand.h"

#include "store/ContactIndex.h"
#include "store/ContactSearch.h"
#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "store/PreparedStatement.h"
#include "store/Statements.h"
#include "vcard/ImportSummary.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <functional>
#include <future>
#include <unordered_map>

namespace {

const QString QueryOption = QStringLiteral("--query");
const QString NoHeaderOption = QStringLiteral("--no-header");
const QString QueryConnection = QStringLiteral("pelmora-query");

void Print(FILE *file, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
}

// A connection that cannot change the file: the running window may hold it meanwhile.
void OpenReadOnly(const QString &path, const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DatabaseError(QStringLiteral("Cannot open \"%1\": %2").arg(path, db.lastError().text()));
    // Every row is read once: from the file's pages as they are mapped, not from copies of them.
    QSqlQuery mapped(db);
    if (!mapped.exec(QStringLiteral("pragma mmap_size=1073741824")))
        throw DatabaseError(QStringLiteral("Cannot read \"%1\": %2").arg(path, mapped.lastError().text()));
}

// What a contact found prints, and where it goes in the order of the Find dialog.
struct FoundContact {
    SearchText::Rank rank;
    QStringList lines;
};

QStringList LinesOf(const SearchText &search, QByteArrayView folded, const std::function<QString(const ContactField &)> &valueOf)
{
    const QString name = OnOneLine(valueOf(NameField));
    const QString foundIn = search.FoundIn(folded, valueOf);
    QStringList lines;
    for (const ContactField *mail : {&Email1Field, &Email2Field}) {
        const QString address = OnOneLine(valueOf(*mail));
        if (!address.isEmpty())
            lines << address + u'\t' + name + u'\t' + foundIn + u'\n';
    }
    return lines;
}

// The contacts the text finds among the rows from rowid first to last, by rowid, read and
// folded row by row in the table's own order over connection: one search keeps no index, and
// a row found is printed from the row at hand.
std::unordered_map<qint64, FoundContact> FoundByRowid(const QString &connection, const SearchText &search, qint64 first, qint64 last)
{
    PreparedStatement rows(connection, QStringLiteral("select rowid as rowid_,* from contacts where rowid between ? and ?"));
    std::vector<int> columns;
    for (const ContactField &field : ContactFields)
        columns.push_back(rows.FieldIndex(QString::fromUtf8(field.column)));
    const int rowid = rows.FieldIndex(QStringLiteral("rowid_"));
    const auto valueOf = [&](const ContactField &field) { return rows.Value(columns[size_t(&field - ContactFields)]); };
    std::unordered_map<qint64, FoundContact> found;
    std::vector<QByteArrayView> cells(columns.size());
    std::string folded;
    rows.Bind({CellValue::FromInteger(first), CellValue::FromInteger(last)});
    while (rows.Next()) {
        for (size_t f = 0; f < columns.size(); ++f)
            cells[f] = rows.Utf8Value(columns[f]);
        folded.clear();
        ContactIndex::AppendFolded(folded, cells);
        const SearchText::Rank rank = search.RankOf(QByteArrayView(folded));
        if (rank != SearchText::NotFound)
            found.emplace(rows.Integer(rowid), FoundContact{rank, LinesOf(search, QByteArrayView(folded), valueOf)});
    }
    return found;
}

// The rows are searched in two halves at once, the second over a connection of its own on a
// thread of its own: folding every field is most of the work.
std::unordered_map<qint64, FoundContact> FoundInHalves(const QString &path, const SearchText &search)
{
    PreparedStatement ends(QueryConnection, QStringLiteral("select min(rowid), max(rowid) from contacts"));
    ends.Bind({});
    ends.Next();
    const qint64 first = ends.Integer(0);
    const qint64 last = ends.Integer(1);
    ends.Reset();
    const qint64 middle = first / 2 + last / 2; // the halves join whatever it is, and it cannot overflow
    auto secondHalf = std::async(std::launch::async, [&path, &search, middle, last] {
        const QString connection = QueryConnection + QStringLiteral("-half");
        std::unordered_map<qint64, FoundContact> found;
        try {
            OpenReadOnly(path, connection);
            found = FoundByRowid(connection, search, middle + 1, last);
        } catch (...) {
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        QSqlDatabase::removeDatabase(connection);
        return found;
    });
    std::unordered_map<qint64, FoundContact> found = FoundByRowid(QueryConnection, search, first, middle);
    found.merge(secondHalf.get());
    return found;
}

// The lines of the contacts found, in the order the Find dialog lists them: by rank, and
// within a rank in the list's own order, which only the list's statement gives.
QStringList FoundLines(const QString &path, const QString &text)
{
    const SearchText search(text);
    std::unordered_map<qint64, FoundContact> found = FoundInHalves(path, search);
    QStringList ranked[SearchText::NotFound];
    PreparedStatement byName(QueryConnection, Statements::ListRowsByName);
    byName.Bind({});
    while (!found.empty() && byName.Next()) {
        const auto contact = found.find(byName.Integer(0));
        if (contact == found.end())
            continue;
        ranked[contact->second.rank] << contact->second.lines;
        found.erase(contact);
    }
    QStringList lines;
    for (const QStringList &group : ranked)
        lines << group;
    return lines;
}

} // namespace

bool IsQuery(int argc, char *argv[])
{
    return argc > 1 && QueryOption == QLatin1String(argv[1]);
}

int RunQuery(const QStringList &arguments, const QString &contactsFolder, FILE *out, FILE *error)
{
    QStringList words = arguments.mid(2);
    const bool header = words.isEmpty() || words.first() != NoHeaderOption;
    if (!header)
        words.removeFirst();
    if (words.isEmpty()) {
        Print(error, QStringLiteral("Usage: pelmora --query [--no-header] TEXT\n"));
        return 2;
    }
    QStringList lines;
    try {
        const QString path = QDir(contactsFolder).filePath(QStringLiteral("contacts.dat"));
        OpenReadOnly(path, QueryConnection);
        lines = FoundLines(path, words.join(u' '));
    } catch (const DatabaseError &failure) {
        Print(error, failure.message() + u'\n');
        return 2;
    }
    QSqlDatabase::removeDatabase(QueryConnection);
    if (header)
        Print(out, QStringLiteral("Pelmora: %1 found\n").arg(Counted(lines.size(), "address", "addresses")));
    for (const QString &line : lines)
        Print(out, line);
    return lines.isEmpty() ? 1 : 0;
}
