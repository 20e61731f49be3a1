#include "app/QueryCommand.h"

#include "store/ContactIndex.h"
#include "store/ContactSearch.h"
#include "store/ContactTable.h"
#include "store/DatabaseError.h"
#include "store/PreparedStatement.h"
#include "store/SqliteHandle.h"
#include "store/Statements.h"
#include "vcard/ImportSummary.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>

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
void OpenReadOnly(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QueryConnection);
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DatabaseError(QStringLiteral("Cannot open \"%1\": %2").arg(path, db.lastError().text()));
}

// The lines of the contacts found, in the order the Find dialog lists them.
QStringList FoundLines(const QString &text)
{
    const ContactIndex index = ContactIndex::Read(SqliteHandle(QueryConnection));
    const SearchText search(text);
    PreparedStatement byKey(QueryConnection, Statements::SelectByKey);
    const auto valueOf = [&byKey](const ContactField &field) {
        return byKey.Value(byKey.FieldIndex(QString::fromUtf8(field.column)));
    };
    QStringList lines;
    for (const quint32 found : FindContacts(index, search, true)) {
        byKey.BindTexts({QString::fromUtf8(index.Key(found))});
        if (!byKey.Next())
            continue;
        const QString name = OnOneLine(valueOf(NameField));
        const QString foundIn = search.FoundIn(index.Folded(found), valueOf);
        for (const ContactField *mail : {&Email1Field, &Email2Field}) {
            const QString address = OnOneLine(valueOf(*mail));
            if (!address.isEmpty())
                lines << address + u'\t' + name + u'\t' + foundIn + u'\n';
        }
        byKey.Reset();
    }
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
        OpenReadOnly(QDir(contactsFolder).filePath(QStringLiteral("contacts.dat")));
        lines = FoundLines(words.join(u' '));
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
