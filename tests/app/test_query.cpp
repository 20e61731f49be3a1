/*
 * Checks the query mode that mail programs call: its lines, header, exit statuses and what it
 * leaves on disk. Query runs RunQuery in process with the program name and --query ahead of the
 * case's arguments, and catches both output streams in temporary files that ReadAll turns into
 * text. Each QueryTest case starts from a contacts folder filled with People(). Two cases instead
 * start the built program from a ProgramCopy: one with no display while the test holds the
 * single-instance lock, and one through mutt on a pseudo-terminal, read back by MuttQueryScreen.
 */
#include "app/QueryCommand.h"
#include "app/SingleInstance.h"
#include "tests/Fixtures.h"
#include "tests/RunTool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds on the fixture's Contact row and adds or overwrites one column for each entry of fields,
// in the map's key order.
Row Person(const char *key, const QString &name, const QMap<QString, QString> &fields)
{
    Row row = Contact(QString::fromLatin1(key), name);
    for (auto field = fields.begin(); field != fields.end(); ++field)
        row.insert(field.key(), field.value());
    return row;
}

// Contacts with zero, one and two addresses, and values that would break a line of the
// format: a tab and a line break.
QList<Row> People()
{
    return {
        Person("K1", QStringLiteral("José García"), {{"email1", "jose@lyon.example"}, {"email2", "jg@work.example"},
                                                     {"address", "12 Rue de la Paix\r\nLyon"}}),
        Person("K2", QStringLiteral("Lyonel\tMarchand"), {{"email2", "lyonel@example.org"}}),
        Person("K3", QStringLiteral("Lyon Office"), {{"home1", "+33 4 78 00 00 00"}}),
        Person("K4", QStringLiteral("Anna Müller"), {{"email1", "anna@example.de"}, {"home1", "030 12345678"}}),
    };
}

struct QueryRun {
    int status;
    QString out;
    QString error;
};

// Call it once for each file: it rewinds because the writer left the position at the end, and it
// closes the file afterwards. The bytes are decoded as UTF-8 so that accented names compare equal
// to the expected literals.
QString ReadAll(FILE *file)
{
    rewind(file);
    QByteArray bytes;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(read));
    fclose(file);
    return QString::fromUtf8(bytes);
}

QueryRun Query(const QString &folder, const QStringList &arguments)
{
    FILE *out = tmpfile();
    FILE *error = tmpfile();
    // The list mirrors a command line: the program name first, then --query, then the case's own
    // arguments.
    const int status = RunQuery(QStringList{QStringLiteral("pelmora"), QStringLiteral("--query")} + arguments, folder, out, error);
    return {status, ReadAll(out), ReadAll(error)};
}

// The expected lines for a search for lyon: address, name and found field, split by tabs. K2's tab
// in the name and K1's CR LF in the address come out as spaces, so each entry stays on one line.
// Each of K1's two addresses gets a line of its own with the same name and field. K3 also contains
// the text but has no address, so it gives no line.
const QString LyonLines = QStringLiteral("lyonel@example.org\tLyonel Marchand\t\n"
                                         "jose@lyon.example\tJosé García\tAddress: 12 Rue de la Paix Lyon\n"
                                         "jg@work.example\tJosé García\tAddress: 12 Rue de la Paix Lyon\n");

// A copy of the program in a folder of its own, beside a copy of the contacts file, as a
// mail program would start it.
class ProgramCopy {
public:
    // Both copies are made once, here; the temporary folder and everything in it go when the
    // object is destroyed.
    explicit ProgramCopy(const ContactsFolder &contacts)
    {
        QFile::copy(QStringLiteral(PELMORA_PROGRAM_DIR "/pelmora"), Program());
        QFile::copy(contacts.DatabasePath(), DatabasePath());
    }
    QString Program() const { return m_folder.filePath(QStringLiteral("pelmora")); }
    QString DatabasePath() const { return m_folder.filePath(QStringLiteral("contacts.dat")); }

private:
    QTemporaryDir m_folder;
};

// What mutt shows on a terminal of its own after its query command (Q) looked for text,
// read until every one of expected is on it or ten seconds passed.
QByteArray MuttQueryScreen(const QString &program, const QString &text, const QList<QByteArray> &expected)
{
    // A home folder of its own holds an empty mbox inbox and a muttrc, so mutt reads nothing of
    // the user's setup. The muttrc makes mutt call program with --query and the typed text in
    // place of %s.
    QTemporaryDir home;
    QFile inbox(QDir(home.path()).filePath(QStringLiteral("inbox")));
    inbox.open(QIODevice::WriteOnly);
    inbox.close();
    QFile config(QDir(home.path()).filePath(QStringLiteral("muttrc")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("set folder=\"%1\"\nset mbox_type=mbox\nset charset=utf-8\n"
                                "set query_command=\"%2 --query %s\"\n").arg(home.path(), program).toUtf8());
    config.close();
    const QByteArray muttrc = QFile::encodeName(config.fileName());
    const QByteArray mailbox = QFile::encodeName(inbox.fileName());
    // The pushed keys are replayed once mutt starts: Q opens the query prompt, then the text and
    // Enter submit it.
    const QByteArray push = "push Q" + text.toUtf8() + "<enter>";
    const QByteArray homePath = QFile::encodeName(home.path());
    winsize size{30, 160, 0, 0};
    int terminal = -1;
    // forkpty runs the child on a new pseudo-terminal and gives the parent its other side in
    // terminal, so everything mutt draws can be read back. The terminal is 30 rows by 160 columns.
    const pid_t mutt = forkpty(&terminal, nullptr, nullptr, &size);
    if (mutt == 0) {
        // HOME points at the temporary folder, and LANG asks for UTF-8 so that accented names
        // reach the screen as the UTF-8 bytes the test looks for.
        setenv("HOME", homePath.constData(), 1);
        setenv("TERM", "xterm", 1);
        setenv("LANG", "C.UTF-8", 1);
        execlp("mutt", "mutt", "-n", "-F", muttrc.constData(), "-f", mailbox.constData(), "-e", push.constData(),
               static_cast<char *>(nullptr));
        // This line is reached only when execlp fails; _exit ends the child without running the
        // parent's exit handlers or destructors.
        _exit(127);
    }
    QByteArray screen;
    QElapsedTimer waited;
    waited.start();
    const auto allShown = [&] {
        return std::all_of(expected.begin(), expected.end(), [&](const QByteArray &part) { return screen.contains(part); });
    };
    // Polling in 100 ms steps lets the 10 second limit be checked even while mutt draws nothing. A
    // read of zero or an error, such as the terminal closing, ends the wait early.
    while (!allShown() && waited.elapsed() < 10000) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t read = ::read(terminal, buffer, sizeof buffer);
            if (read <= 0)
                break;
            screen.append(buffer, read);
        }
    }
    // mutt does not exit on its own here, so it is killed and then reaped before the terminal is
    // closed.
    kill(mutt, SIGKILL);
    waitpid(mutt, nullptr, 0);
    close(terminal);
    return screen;
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { folder.Insert(People()); }
    ContactsFolder folder;
};

} // namespace

// One line an address, in the Find dialog's order, the name and the field found beside it; a
// contact without an address gives no line.
TEST_F(QueryTest, PrintsOneLineForEachAddressInMuttsFormat)
{
    // The search ignores case, since LYON and lyon give the same lines. The header with the count
    // of addresses comes first unless --no-header is given.
    const QueryRun withHeader = Query(folder.Folder(), {QStringLiteral("LYON")});
    EXPECT_EQ(withHeader.status, 0);
    EXPECT_EQ(withHeader.out, QStringLiteral("Pelmora: 3 addresses found\n") + LyonLines);
    const QueryRun bare = Query(folder.Folder(), {QStringLiteral("--no-header"), QStringLiteral("lyon")});
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out, LyonLines);
    // A number written with a country code and different spacing still finds Anna's home1 value,
    // and the third field names that field.
    const QueryRun number = Query(folder.Folder(), {QStringLiteral("--no-header"), QStringLiteral("+49 30 1234 5678")});
    EXPECT_EQ(number.out, QStringLiteral("anna@example.de\tAnna Müller\tHome 1: 030 12345678\n"));
}

TEST_F(QueryTest, NothingFoundAndFailuresAreTold)
{
    // Status 1 means that no address was found, even though Lyon Office matches; the header still
    // reports zero.
    const QueryRun none = Query(folder.Folder(), {QStringLiteral("office")}); // found, but without an address
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QStringLiteral("Pelmora: 0 addresses found\n"));
    // Missing search text is a usage error: status 2 and a Usage text on the error stream. A
    // folder without contacts.dat also gives 2 and an error, and must not create the file.
    const QueryRun noText = Query(folder.Folder(), {QStringLiteral("--no-header")});
    EXPECT_EQ(noText.status, 2);
    EXPECT_TRUE(noText.error.startsWith(QStringLiteral("Usage:"))) << noText.error.toStdString();
    QTemporaryDir empty;
    const QueryRun missing = Query(empty.path(), {QStringLiteral("lyon")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(empty.path()).filePath(QStringLiteral("contacts.dat")))) << "a query makes no file";
}

// The real program, with no display, while another copy holds the single-instance lock: it
// answers and leaves the file as it was.
TEST_F(QueryTest, TheProgramAnswersWithoutADisplayWhileACopyRuns)
{
    // Runs the built program itself rather than RunQuery, beside a copy of the contacts, so the
    // fixture's file is not touched.
    const ProgramCopy copy(folder);
    const QString program = copy.Program();
    ASSERT_TRUE(QFile::exists(program));
    // A SHA-256 of the whole file, taken before and after the queries, shows that they write
    // nothing to it.
    const auto fileHash = [&] {
        QFile file(copy.DatabasePath());
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = fileHash();
    // The test holds the single-instance lock, so the program sees another copy running and must
    // answer anyway.
    const SingleInstanceLock running;
    ASSERT_FALSE(running.AlreadyRunning());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables removed the program has no display to open.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    const ToolRun found = RunTool(program, {QStringLiteral("--query"), QStringLiteral("--no-header"), QStringLiteral("lyon")}, environment);
    EXPECT_EQ(found.exitCode, 0) << found.output.toStdString();
    EXPECT_EQ(found.output, LyonLines);
    const ToolRun none = RunTool(program, {QStringLiteral("--query"), QStringLiteral("nobody")}, environment);
    EXPECT_EQ(none.exitCode, 1) << none.output.toStdString();
    EXPECT_EQ(fileHash(), before);
}

// mutt itself runs the query and lists what it read of the lines: each address with its name.
TEST_F(QueryTest, MuttListsTheAddressesItAskedFor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutt")).isEmpty())
        GTEST_SKIP() << "mutt is not installed";
    const ProgramCopy copy(folder);
    // All of these must appear on mutt's screen. The name literal is split before its last letter
    // so that letter is not read into the preceding hex escape.
    const QList<QByteArray> expected = {"lyonel@example.org", "Lyonel Marchand", "jose@lyon.example", "jg@work.example",
                                        "Jos\xC3\xA9 Garc\xC3\xAD" "a", "Pelmora: 3 addresses found"};
    const QByteArray screen = MuttQueryScreen(copy.Program(), QStringLiteral("lyon"), expected);
    for (const QByteArray &part : expected)
        EXPECT_TRUE(screen.contains(part)) << part.toStdString() << " not in:\n" << screen.toStdString();
}
