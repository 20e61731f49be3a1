#include "store/DatabaseError.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "tests/Fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstring>
#include <unistd.h>

namespace {

const QString OpenFailure = QStringLiteral("连接数据库文件出错！\r\n\r\n数据库文件可能被改名或移动！");

struct BadFile {
    const char *name;
    std::function<void(const QString &path, const ContactsFolder &good)> make;
    // What the system or the engine says, after the path in the box.
    QString reason;
};

// The bytes of a regular file; reading anything else could wait for ever.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A socket bound at path; it stays there when the descriptor is closed.
void ListenOn(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

TEST(OpenDatabase, RefusesWhatIsNoDatabaseWithTheErrorBoxAndChangesNothing)
{
    const QList<BadFile> cases = {
        {"missing", [](const QString &, const ContactsFolder &) {}, "No such file or directory"},
        {"empty", [](const QString &path, const ContactsFolder &) { Write(path, QByteArray()); }, "file is not a database"},
        {"text", [](const QString &path, const ContactsFolder &) { Write(path, "name,address\nAnn,Here\n"); },
         "file is not a database"},
        {"truncated",
         [](const QString &path, const ContactsFolder &good) {
             QList<Row> rows;
             for (int i = 0; i < 300; ++i)
                 rows << Contact(QString::number(i), QString(200, QLatin1Char('n')));
             good.Insert(rows);
             const QByteArray whole = ReadAll(good.DatabasePath());
             Write(path, whole.left(whole.size() / 2));
         },
         "database disk image is malformed"},
        {"folder", [](const QString &path, const ContactsFolder &) { QDir().mkpath(path); }, "not a regular file"},
        // Opening or reading these could wait for ever.
        {"FIFO", [](const QString &path, const ContactsFolder &) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); },
         "not a regular file"},
        {"socket", [](const QString &path, const ContactsFolder &) { ListenOn(path); }, "No such device or address"},
        {"link to a device", [](const QString &path, const ContactsFolder &) { QFile::link(QStringLiteral("/dev/zero"), path); },
         "not a regular file"},
    };
    for (const BadFile &bad : cases) {
        QTemporaryDir dir;
        const ContactsFolder good;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("contacts.dat"));
        bad.make(path, good);
        const QByteArray before = ReadAll(path);
        const bool existed = QFileInfo::exists(path);

        BoxRecorder boxes;
        TDM_Main module;
        EXPECT_FALSE(OpenDatabase(path)) << bad.name;
        ASSERT_EQ(boxes.boxes.size(), 1) << bad.name;
        EXPECT_EQ(boxes.boxes.first().kind, BoxKind::Error);
        EXPECT_EQ(boxes.boxes.first().caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.boxes.first().text, OpenFailure + QStringLiteral("\r\n\r\n") + path + QStringLiteral(": ") + bad.reason)
            << bad.name;
        EXPECT_EQ(QFileInfo::exists(path), existed) << bad.name << ": nothing is created";
        EXPECT_EQ(ReadAll(path), before) << bad.name << ": nothing is changed";
    }
}

// Also through a symbolic link to it.
TEST(OpenDatabase, OpensAGoodFileWhateverItsPathHolds)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("it's #1 ?100% here"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const ContactsFolder source;
    source.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    const QString path = QDir(folder).filePath(QStringLiteral("contacts.dat"));
    ASSERT_TRUE(QFile::copy(source.DatabasePath(), path));
    const QString link = QDir(dir.path()).filePath(QStringLiteral("contacts.dat"));
    ASSERT_TRUE(QFile::link(path, link));

    for (const QString &opened : {path, link}) {
        BoxRecorder boxes;
        TDM_Main module;
        ASSERT_TRUE(OpenDatabase(opened)) << opened.toStdString();
        OpenQuery(module.qry_Pub, Statements::ListInTableOrder);
        EXPECT_EQ(module.qry_Pub.RecordCount(), 1);
        EXPECT_TRUE(boxes.boxes.isEmpty());
    }
}

TEST(OpenDatabase, TheDataModuleHoldsFourImagesOfSixteenPixels)
{
    TDM_Main module;
    ASSERT_EQ(module.ImgList.size(), 4);
    for (const QPixmap &image : module.ImgList)
        EXPECT_EQ(image.size(), QSize(16, 16));
}

// The file keeps its journal mode, so that contacts.dat alone holds every saved change
// (unless another program chose otherwise), and opening and reading it change no byte.
TEST(OpenDatabase, LeavesTheFileAndItsJournalModeAsTheyAre)
{
    const auto journalMode = [](const QString &path) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "pragma journal_mode", -1, &statement, nullptr);
        sqlite3_step(statement);
        const QString mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return mode;
    };
    for (const char *mode : {"delete", "wal"}) {
        const ContactsFolder folder;
        folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
        folder.Exec(QStringLiteral("pragma journal_mode=%1").arg(QLatin1String(mode)));
        const QByteArray before = ReadAll(folder.DatabasePath());
        const std::unique_ptr<TDM_Main> module = OpenDataModule(folder);
        OpenQuery(module->qry_Pub, Statements::ListInTableOrder);
        EXPECT_EQ(ReadAll(folder.DatabasePath()), before) << mode << ": opening and reading change nothing";
        ExecQuery(module->qry_Pub, BindTexts(Statements::InsertImported, {"K2", "Bob", "", "", "", ""}));
        EXPECT_EQ(journalMode(folder.DatabasePath()), QLatin1String(mode));
    }
    const ContactsFolder noTable;
    noTable.Exec(QStringLiteral("drop table contacts"));
    const QByteArray before = ReadAll(noTable.DatabasePath());
    const std::unique_ptr<TDM_Main> module = OpenDataModule(noTable);
    EXPECT_EQ(ReadAll(noTable.DatabasePath()), before) << "a file without the table is not changed";
}

namespace {

// Runs check in a child process that file modes bind, and gives its exit code. Modes do not
// stop root, so as root the child becomes nobody.
int InChildBoundByFileModes(const std::function<int()> &check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A file the program has used before opens read-only and shows its contacts; a write is
// refused with the engine's message, and nothing is left beside the file.
TEST(OpenDatabase, AReadOnlyFileOrFolderOpensAndShowsItsContacts)
{
    const struct {
        const char *name;
        QFile::Permissions folder;
    } cases[] = {
        {"read-only file", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
                               | QFile::ExeOther},
        {"read-only folder", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther},
    };
    for (const auto &c : cases) {
        const ContactsFolder folder;
        folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
        OpenDataModule(folder); // used once, read-write
        const QByteArray before = ReadAll(folder.DatabasePath());
        QFile::setPermissions(folder.DatabasePath(), QFile::ReadOwner | QFile::ReadOther);
        QFile::setPermissions(folder.Folder(), c.folder);
        const int outcome = InChildBoundByFileModes([&folder] {
            BoxRecorder boxes;
            TDM_Main module;
            if (!OpenDatabase(folder.DatabasePath()))
                return 1;
            OpenQuery(module.qry_Pub, Statements::ListInTableOrder);
            if (module.qry_Pub.RecordCount() != 1 || module.qry_Pub.FieldByName(QStringLiteral("contactname")) != QLatin1String("Ann"))
                return 2;
            try {
                ExecQuery(module.qry_Pub, BindTexts(Statements::DeleteByKey, {QStringLiteral("K1")}));
                return 3;
            } catch (const DatabaseError &error) {
                return error.message() == QLatin1String("attempt to write a readonly database") ? 0 : 4;
            }
        });
        QFile::setPermissions(folder.Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(outcome, 0) << c.name << ": 1 not opened, 2 not shown, 3 written, 4 another message";
        EXPECT_EQ(QDir(folder.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("contacts.dat")})
            << c.name;
        EXPECT_EQ(ReadAll(folder.DatabasePath()), before) << c.name;
    }
}

namespace {

// The characters of a text that would show as the missing-glyph box in the font, even after
// Qt has looked through the fonts it falls back on.
QString CharactersWithoutGlyphs(const QString &text, const QFont &font)
{
    QString missing;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; start = end, end = characters.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        if (character.trimmed().isEmpty())
            continue; // blanks and line breaks draw nothing
        QTextLayout layout(character, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            if (run.glyphIndexes().contains(0))
                missing += character;
        }
    }
    return missing;
}

} // namespace

// The box is the one thing a user sees when the file is missing: it must not be empty squares.
// Names in every script, emoji included, show in the window's face too.
TEST(OpenDatabase, TheBoxAndNamesInAnyScriptHaveAGlyphForEveryCharacter)
{
    EXPECT_EQ(CharactersWithoutGlyphs(OpenFailure, QApplication::font("QMessageBox")), QString());
    const QString names = QString::fromUtf8("张伟 李娜 山田太郎 さくら カタカナ 김민준 😀👍🏽❤ Zoë Ωμέγα Юлия");
    EXPECT_EQ(CharactersWithoutGlyphs(names, QApplication::font()), QString());
}
