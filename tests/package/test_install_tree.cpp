/*
 * Installs the build once with `cmake --install` into a temporary prefix, then checks the tree it
 * produces: each file and its permission mode, the verdicts of the desktop and AppStream
 * validators, the menu entry's keys, the licence texts and the icons. Two tests also run the
 * installed program, to see where it stores contacts and what AT-SPI reports for its controls.
 * SetUpTestSuite runs the install and records its result in the static `installed` flag. Each
 * test's SetUp asserts on that flag, so a failed install fails every test instead of checking an
 * empty prefix. The prefix lives until TearDownTestSuite deletes it.
 */
#include "tests/Fixtures.h"
#include "tests/RunTool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>

namespace {

// The keys of a desktop entry's main group.
QMap<QString, QString> DesktopEntry(const QString &path)
{
    // An unreadable file yields an empty map, so every later `value()` lookup returns an empty
    // string and the comparisons against expected keys fail.
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    // Every line of every group is read, and `insert` replaces, so a key repeated in a later group
    // overwrites the one before it.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The split is at the first '=', so "Exec=pelmora --x=1" gives key "Exec" and value
        // "pelmora --x=1". Group headers, blank lines and "=x" (equals at 0) are skipped.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    return entry;
}

// The file holds the contacts table, ready for the program to read.
bool HasContactsTable(const QString &file)
{
    // Opening read-only without SQLITE_OPEN_CREATE never creates the file, so polling this while
    // the program starts leaves no empty database behind.
    sqlite3 *db = nullptr;
    const bool has = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "select pkcontact, contactname, notes from contacts", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called even after a failed open, because sqlite3_open_v2 can hand back a handle on error,
    // and closing a null handle is harmless.
    sqlite3_close(db);
    return has;
}

// What `cmake --install` puts under a prefix of the test's own.
class InstallTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory exists before the install runs, and its path becomes the install prefix.
        prefix = new QTemporaryDir;
        const ToolRun install = RunTool(QStringLiteral(PELMORA_CMAKE),
                                        {QStringLiteral("--install"), QStringLiteral(PELMORA_BUILD_DIR),
                                         QStringLiteral("--prefix"), prefix->path()});
        // The install runs once for the whole suite. On failure its output goes to stderr once,
        // not once per test.
        installed = install.exitCode == 0;
        if (!installed)
            std::cerr << install.output.toStdString();
    }
    static void TearDownTestSuite() { delete prefix; }
    // ASSERT_TRUE in SetUp stops the test body from running against a missing or partial tree.
    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed"; }

    static QString Installed(const QString &relative) { return QDir(prefix->path()).filePath(relative); }
    static QString DesktopId() { return QApplication::desktopFileName(); }

    static QTemporaryDir *prefix;
    static bool installed;
};

QTemporaryDir *InstallTreeTest::prefix = nullptr;
bool InstallTreeTest::installed = false;

} // namespace

TEST_F(InstallTreeTest, EveryFileLiesInItsPlaceWithItsMode)
{
    const QString id = DesktopId();
    // Exact modes are expected, so a file installed with 0755 where 0644 is listed fails the map
    // comparison.
    QMap<QString, int> expected = {
        {QStringLiteral("bin/pelmora"), 0755},
        {QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"), 0644},
        {QStringLiteral("share/metainfo/") + id + QStringLiteral(".metainfo.xml"), 0644},
        {QStringLiteral("share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"), 0644},
        {QStringLiteral("share/man/man1/pelmora.1.gz"), 0644},
        {QStringLiteral("share/doc/pelmora/copyright"), 0644},
        {QStringLiteral("share/doc/pelmora/changelog.Debian.gz"), 0644},
        {QStringLiteral("share/lintian/overrides/pelmora"), 0644},
        {QStringLiteral("share/pelmora/Pelmora.chm"), 0644},
    };
    const QStringList pages =
        QDir(QStringLiteral(PELMORA_HELP_SOURCES)).entryList({QStringLiteral("*.html"), QStringLiteral("*.css")});
    // Without this, an empty or wrong help source folder would quietly shrink the expected set.
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    for (const QString &page : pages)
        expected.insert(QStringLiteral("share/pelmora/help/") + page, 0644);
    // Each icon size is checked by decoding the PNG. A missing file gives a null image whose size
    // fails the check.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString png = QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
        expected.insert(png, 0644);
        EXPECT_EQ(QImage(Installed(png)).size(), QSize(size, size)) << png.toStdString();
    }

    QMap<QString, int> found;
    QDirIterator files(prefix->path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Keys are relative to the prefix, such as "bin/pelmora", to match `expected`. Any extra
        // file, or any listed file that is absent, makes the whole-map comparison fail.
        found.insert(QDir(prefix->path()).relativeFilePath(path), FileMode(path));
    }
    EXPECT_EQ(found, expected);
}

TEST_F(InstallTreeTest, TheDesktopsValidatorsFindNoFault)
{
    const QString id = DesktopId();
    const ToolRun entry = RunTool(QStringLiteral("desktop-file-validate"),
                                  {Installed(QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"))});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    // Any output at all fails this check, including hints that still leave exit code 0.
    EXPECT_EQ(entry.output, QString()) << "no error, warning or hint";
    const ToolRun description = RunTool(
        QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
         Installed(QStringLiteral("share/metainfo/") + id + QStringLiteral(".metainfo.xml"))});
    EXPECT_EQ(description.exitCode, 0) << description.output.toStdString();
    // With the multiline option, `^` matches at each line start, so only lines beginning "E:" or
    // "W:" fail the test and info lines pass.
    EXPECT_FALSE(description.output.contains(QRegularExpression(QStringLiteral("^[EW]:"),
                                                                QRegularExpression::MultilineOption)))
        << description.output.toStdString();
}

// The task bar matches the window to its menu entry by the names the program gives itself.
TEST_F(InstallTreeTest, TheMenuEntryStartsTheProgramUnderTheNameItGivesItself)
{
    const QMap<QString, QString> entry =
        DesktopEntry(Installed(QStringLiteral("share/applications/") + DesktopId() + QStringLiteral(".desktop")));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Pelmora"));
    EXPECT_EQ(entry.value(QStringLiteral("GenericName")), QStringLiteral("Address Book"));
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;ContactManagement;"));
    EXPECT_FALSE(entry.value(QStringLiteral("Keywords")).isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), DesktopId());
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("pelmora"));
    // Desktops on X11 match the window's class, the application's name, to the entry.
    EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), QApplication::applicationName());
    EXPECT_TRUE(DesktopId().startsWith(QStringLiteral("example.pelmora."))) << "named for the support address's domain";

    QFile description(Installed(QStringLiteral("share/metainfo/") + DesktopId() + QStringLiteral(".metainfo.xml")));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    const QByteArray xml = description.readAll();
    // These are byte-for-byte substring checks, so different spacing or attribute order in the
    // installed XML fails them.
    EXPECT_TRUE(xml.contains("<id>" + DesktopId().toUtf8() + "</id>"));
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">" + DesktopId().toUtf8() + ".desktop</launchable>"));
    EXPECT_TRUE(xml.contains("<screenshot type=\"default\">"));
    // PELMORA_VERSION is joined to the neighbouring literals at compile time, so it must be a
    // string literal macro.
    EXPECT_TRUE(xml.contains("<release version=\"" PELMORA_VERSION "\""));
}

// Free software under the GPL, version 3 or later, said the same way to every reader: the
// text itself beside the sources, Debian's machine-readable copyright file, the software
// centre's description.
TEST_F(InstallTreeTest, TheLicenceIsTheGplVersion3OrLaterEverywhere)
{
    // A file that cannot be opened gives an empty array, so the `startsWith` and `contains` checks
    // below fail instead of erroring.
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray licence = contents(QStringLiteral(PELMORA_SOURCE_DIR "/LICENSE"));
    EXPECT_TRUE(licence.startsWith("                    GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    const QByteArray debians = contents(QStringLiteral("/usr/share/common-licenses/GPL-3"));
    // The comparison with Debian's copy runs only on hosts that have that file.
    if (!debians.isEmpty()) {
        EXPECT_TRUE(licence == debians) << "the text as Debian ships it";
    }
    const QByteArray copyright = contents(Installed(QStringLiteral("share/doc/pelmora/copyright")));
    EXPECT_TRUE(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nFiles: *\n"));
    EXPECT_TRUE(copyright.contains("\nLicense: GPL-3+\n"));
    EXPECT_TRUE(copyright.contains("/usr/share/common-licenses/GPL-3"));
    const QByteArray description =
        contents(Installed(QStringLiteral("share/metainfo/") + DesktopId() + QStringLiteral(".metainfo.xml")));
    EXPECT_TRUE(description.contains("<project_license>GPL-3.0-or-later</project_license>"));
}

// The window's icon on the task bar is the one the menu shows, in every size drawn.
TEST_F(InstallTreeTest, TheWindowCarriesTheIconTheMenuEntryShows)
{
    const QIcon icon = QApplication::windowIcon();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // The file's own format is kept at load; both images are converted to one format below so
        // that only pixel values are compared.
        const QImage themed(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(DesktopId())));
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        // A missing size in the icon would scale another one, and the size may still match while
        // the pixels differ; the next check catches that.
        EXPECT_EQ(shown.size(), QSize(size, size)) << size;
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    == themed.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << size;
    }
}

TEST_F(InstallTreeTest, TheInstalledProgramKeepsItsContactsInTheUsersDataFolder)
{
    // A fresh home for each run, so the contacts file is created by this run and not found from an
    // earlier one.
    QTemporaryDir home;
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.start(Installed(QStringLiteral("bin/pelmora")), {});
    ASSERT_TRUE(program.waitForStarted());

    const QString file = QDir(data).filePath(QStringLiteral("pelmora/contacts.dat"));
    // The loop polls every 50 ms and ends at the first of three events: the table appears, the
    // program exits, or 60 s pass.
    const QDeadlineTimer deadline(60000);
    while (!HasContactsTable(file) && program.state() == QProcess::Running && !deadline.hasExpired())
        QTest::qWait(50);
    // If the program died before the table appeared, its merged output is shown with the failure.
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    program.terminate();
    program.waitForFinished();

    // Checked after termination, so the table must survive the program's shutdown.
    EXPECT_TRUE(HasContactsTable(file));
    EXPECT_EQ(FileMode(QDir(data).filePath(QStringLiteral("pelmora"))), 0700);
    EXPECT_EQ(FileMode(file), 0600);
    // The file must not have been written next to the binary instead of into the data folder.
    EXPECT_FALSE(QFile::exists(Installed(QStringLiteral("bin/contacts.dat"))));
}

// The main window as a screen reader meets it: the installed program on an X server and an
// accessibility bus of the test's own, its tree read through AT-SPI.
TEST_F(InstallTreeTest, AScreenReaderHearsANameForEachControlOfTheMainWindow)
{
    QTemporaryDir home;
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // With the address removed, dbus-run-session's private bus is the only session bus the script
    // and the program can reach.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const ToolRun tree = RunTool(QStringLiteral("dbus-run-session"),
                                 {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"), QStringLiteral(PELMORA_ATSPI_TREE),
                                  Installed(QStringLiteral("bin/pelmora")), QApplication::applicationName()},
                                 environment);
    // Exit code 77 is taken as a skip, with the script's output given as the reason.
    if (tree.exitCode == 77)
        GTEST_SKIP() << tree.output.toStdString();
    ASSERT_EQ(tree.exitCode, 0) << tree.output.toStdString();
    QStringList heard; // role and name, as "role: name"
    for (const QString &line : tree.output.split(QLatin1Char('\n'))) {
        // Only lines with a tab count. The role is the text before the first tab, and `section(…,
        // 1)` keeps everything after it, so a name that contains a tab stays whole.
        if (line.contains(QLatin1Char('\t')))
            heard << line.section(QLatin1Char('\t'), 0, 0) + QStringLiteral(": ") + line.section(QLatin1Char('\t'), 1);
    }
    // Each name must be heard exactly once, so a duplicated accessible name fails just as a
    // missing one does.
    for (const char *expected : {"text: Search", "list: Contacts", "push button: Go to Web Site", "push button: Send EMail",
                                 "push button: Send Email 2", "text: Fax (home)", "text: Fax (business)"})
        EXPECT_EQ(heard.count(QLatin1String(expected)), 1) << expected << " in\n" << heard.join('\n').toStdString();
    EXPECT_FALSE(heard.contains(QStringLiteral("push button: Internet")));
}
