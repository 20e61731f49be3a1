// File > Export to vCard File: a file whole and private, or none, and a round trip that
// brings every contact back.
#include "store/CellValue.h"
#include "tests/HostileValues.h"
#include "tests/VCardFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the umask for the test's life, so that modes do not depend on the machine.
class Umask {
public:
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

class VCardExportTest : public VCardCommandTest {
protected:
    // Runs the export in a child process whose files may not grow past limit bytes: its
    // writes then fail part-way as on a full disk, without the superuser's rights. Gives the
    // texts of the boxes the child showed.
    QStringList ExportWithFileSizeLimit(const QString &path, rlim_t limit)
    {
        int channel[2];
        if (::pipe(channel) != 0)
            return {QStringLiteral("no pipe")};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            Export(path);
            const QByteArray texts = boxes.Texts().join(QChar(0x1E)).toUtf8();
            const bool sent = ::write(channel[1], texts.constData(), size_t(texts.size())) == texts.size();
            ::_exit(sent ? 0 : 1);
        }
        ::close(channel[1]);
        QByteArray texts;
        char piece[4096];
        for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) > 0;)
            texts.append(piece, got);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return QString::fromUtf8(texts).split(QChar(0x1E), Qt::SkipEmptyParts);
    }
};

// What the round trip gives back for a stored value: the text as read (invalid UTF-8 as
// U+FFFD, a leading U+FEFF kept), each line break as CR LF; stored as UTF-8.
QByteArray MappedBack(const QByteArray &stored)
{
    QString text = TextFromUtf8(stored);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n').replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return StoredBytes(text);
}

// Rows of stored cells straight into the file, bytes as they are.
void InsertCells(const ContactsFolder &folder, const QList<QList<QByteArray>> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into contacts values (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const QList<QByteArray> &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            sqlite3_bind_text64(insert, i + 1, row.at(i).constData(), sqlite3_uint64(row.at(i).size()), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The twelve fields of every row, without the keys, in one order.
QList<QList<QByteArray>> FieldsOfRows(const ContactsFolder &folder)
{
    QList<QList<QByteArray>> rows;
    for (const auto &row : StoredCells(folder.DatabasePath())) {
        QList<QByteArray> fields;
        for (const QString &column : ContactColumns.mid(1))
            fields << row.value(column).bytes;
        rows << fields;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The names as SQLite itself lists them, on a connection of its own.
QStringList NamesAsSqliteLists(const ContactsFolder &folder, bool byName)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder.DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, byName ? "select contactname from contacts order by contactname" : "select contactname from contacts not indexed",
                       -1, &statement, nullptr);
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

} // namespace

// The disk fills in the last write (an export of less than a piece) or part-way (one of
// several pieces): the old file stays as it was, the box gives the system's reason, and
// nothing says the export was done.
TEST_F(VCardExportTest, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    QList<Row> contacts;
    for (int i = 0; i < 5000; ++i)
        contacts << Row{{"pkcontact", QStringLiteral("K%1").arg(i)}, {"contactname", QStringLiteral("Contact %1").arg(i)},
                        {"notes", QString(240, QLatin1Char('n'))}};
    folder.Insert(contacts);
    Open();
    const QString path = Written("backup.vcf", "the old backup\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const struct {
        const char *what;
        int contacts; // the first ones kept
        rlim_t limit;
    } cases[] = {
        {"in the first of several writes", 5000, 500000},
        {"in a later write", 5000, 1200000},
        {"in the only write", 20, 2000},
    };
    for (const auto &c : cases) {
        folder.Exec(QStringLiteral("delete from contacts where cast(substr(pkcontact, 2) as integer) >= %1").arg(c.contacts));
        const QStringList shown = ExportWithFileSizeLimit(path, c.limit);
        EXPECT_EQ(shown, QStringList{"Cannot write \"" + path + "\": File too large."}) << c.what;
        EXPECT_EQ(ReadAll(path), QByteArray("the old backup\r\n")) << c.what;
        EXPECT_EQ(FileMode(path), 0640) << c.what;
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.vcf"}) << c.what;
    }
}

// Contacts are personal data: a new file is its owner's alone; a file replaced keeps the
// mode its owner gave it.
TEST_F(VCardExportTest, ANewFileIsReadableByItsOwnerAloneAndAReplacedOneKeepsItsMode)
{
    const Umask usual(022);
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    Export(FilePath("new.vcf"));
    EXPECT_EQ(FileMode(FilePath("new.vcf")), 0600);
    for (const int mode : {0644, 0640, 0600}) {
        const QString path = Written("old.vcf", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        Export(path);
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Exported 1 contact."));
        EXPECT_EQ(FileMode(path), mode);
        EXPECT_TRUE(ReadAll(path).startsWith("BEGIN:VCARD")) << mode;
    }
}

// Every contact of the hostile-values table, and rows another program wrote with bytes that
// are not UTF-8, come back from their file: as many contacts, each field as stored but for
// the mapping the README names (line breaks as CR LF, invalid UTF-8 as U+FFFD).
TEST_F(VCardExportTest, ExportAndImportIntoAnEmptyFileGiveBackEveryContact)
{
    QList<QByteArray> values;
    for (const QString &value : HostileValues())
        values << StoredBytes(value);
    for (const QString &more : {QStringLiteral("tel:+1 555 0100"), QString(QChar(0xFEFF)), QChar(0xFEFF) + QStringLiteral("Ann"),
                                QString(QChar(0x00A0)), QString(QChar(0x3000)), QString(QChar(0x2028)), QString(QChar(0x2029)),
                                QString(QChar(0x0085)), QStringLiteral(";"), QStringLiteral("\\"), QStringLiteral(" ; , : ")})
        values << StoredBytes(more);
    values << QByteArray("\xFF\xFE") << QByteArray("a\xC3(b") << QByteArray("\xED\xA0\x80") << QByteArray("\xC0\xAF")
           << QByteArray("\xF4\x90\x80\x80") << QByteArray("\xEF\xBB\xBF");
    QList<QList<QByteArray>> rows;
    for (int i = 0; i < values.size(); ++i) {
        rows << QList<QByteArray>(ContactColumns.size(), values.at(i));
        rows.last()[0] = "K" + QByteArray::number(i);
        QList<QByteArray> named = rows.last();
        named[0] = "N" + QByteArray::number(i);
        named[1] = "Name " + QByteArray::number(i);
        rows << named;
    }
    InsertCells(folder, rows);
    QList<QList<QByteArray>> expected;
    for (const QList<QByteArray> &row : rows) {
        QList<QByteArray> fields;
        for (const QByteArray &value : row.mid(1))
            fields << MappedBack(value);
        expected << fields;
    }
    std::sort(expected.begin(), expected.end());
    Open();
    Export(FilePath("all.vcf"));
    ASSERT_EQ(boxes.Last().text, QStringLiteral("Exported %1 contacts.").arg(rows.size()));
    folder.Exec(QStringLiteral("delete from contacts"));
    Import(FilePath("all.vcf"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported %1 contacts.").arg(rows.size()));
    const QList<QList<QByteArray>> back = FieldsOfRows(folder);
    ASSERT_EQ(back.size(), expected.size());
    for (int i = 0; i < back.size(); ++i) {
        for (int c = 0; c < back.at(i).size(); ++c)
            EXPECT_EQ(back.at(i).at(c), expected.at(i).at(c)) << "row " << i << ", " << ContactColumns.at(c + 1).toStdString();
    }
}

// Another program may store rows under any id SQLite takes, 0 and below too: the export
// writes every row once, in the list's order, across more rows than one piece reads.
TEST_F(VCardExportTest, ExportsRowsUnderIdsOfZeroAndBelowInTheListsOrder)
{
    QStringList values;
    for (int i = 0; i < 300; ++i)
        values << QStringLiteral("(%1,'K%1','Name %2')").arg(-i - 1).arg(300 - i, 3, 10, QLatin1Char('0'));
    values << QStringLiteral("(0,'K0','Zero')") << QStringLiteral("(-9223372036854775808,'KMIN','Lowest')")
           << QStringLiteral("(9223372036854775807,'KMAX','Highest')");
    folder.Exec(QStringLiteral("insert into contacts (rowid,pkcontact,contactname) values ") + values.join(u','));
    Open();
    for (int order = 0; order < 2; ++order) {
        Find<QAction>("SortbyName1")->trigger();
        const bool byName = Find<QAction>("SortbyName1")->isChecked();
        Export(FilePath("all.vcf"));
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Exported 303 contacts.")) << byName;
        QStringList exported;
        const QByteArray file = ReadAll(FilePath("all.vcf"));
        for (qsizetype at = file.indexOf("\r\nFN:"); at >= 0; at = file.indexOf("\r\nFN:", at + 1))
            exported << QString::fromUtf8(file.mid(at + 5, file.indexOf('\r', at + 5) - at - 5));
        EXPECT_EQ(exported, NamesAsSqliteLists(folder, byName)) << byName;
    }
}
