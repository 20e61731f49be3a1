/*
 * Tests where the program keeps contacts.dat. A program folder that is a bin folder with
 * ../share/pelmora beside it counts as installed and gets a per-user folder under XDG_DATA_HOME,
 * made with modes 0700 and 0600 when missing and left alone when present. Any other program folder
 * uses the file beside the program and creates nothing. Each test works inside a temporary root,
 * with XDG_DATA_HOME pointed at root/data and restored afterwards. BoxRecorder collects the
 * message boxes, so that Tfrm_Main's opening failures can be compared with OpenFailure's text.
 */
#include "app/ContactsFolderSetUp.h"
#include "store/ProgramFolders.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"
#include "ui/main/Uni_Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The opening's box: the words every user knows, then the file and the system's reason.
QString OpenFailure(const QString &folder, const char *reason)
{
    // %1 is the folder and the reason is the system's error text, for example "Not a directory".
    return QStringLiteral("连接数据库文件出错！\r\n\r\n数据库文件可能被改名或移动！\r\n\r\n%1/contacts.dat: %2")
        .arg(folder, QLatin1String(reason));
}

// A machine in a temporary folder: program folders made on demand, and the user's data
// folder ($XDG_DATA_HOME) at data/ unless a test moves it.
class ContactsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so TearDown can restore it after UseDataHome has changed it.
        previous = qgetenv("XDG_DATA_HOME");
        UseDataHome(Path("data"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previous); }

    QString Path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    QString MakeFolder(const QString &relative) const
    {
        // mkpath also succeeds when the folder already exists, so making the same folder twice
        // does not fail.
        EXPECT_TRUE(QDir().mkpath(Path(relative)));
        return Path(relative);
    }
    // A bin folder with ../share/pelmora beside it, as an install makes it.
    QString InstalledProgramFolder() const
    {
        // Gives root/usr/bin with root/usr/share/pelmora beside it, and returns the bin folder.
        MakeFolder(QStringLiteral("usr/share/pelmora"));
        return MakeFolder(QStringLiteral("usr/bin"));
    }
    void UseDataHome(const QString &folder) const { qputenv("XDG_DATA_HOME", QFile::encodeName(folder)); }
    QString UserFile() const { return Path(QStringLiteral("data/pelmora/contacts.dat")); }

    QTemporaryDir root;
    QByteArray previous;
    BoxRecorder boxes;
};

} // namespace

TEST_F(ContactsFolderTest, AProgramInAFolderOfItsOwnUsesTheFileBesideItAndMakesNone)
{
    const struct {
        const char *name;
        const char *programFolder;
        const char *otherFolder; // made too, so that only the rule tells the layouts apart
    } cases[] = {
        {"build folder", "work/pelmora/build", nullptr},
        {"portable folder", "Pelmora", nullptr},
        {"bin folder without the shared folder", "opt/bin", "opt/share/other"},
        {"shared folder beside a folder not called bin", "opt/pelmora-1.1", "opt/share/pelmora"},
    };
    // For each layout the program folder itself is returned for data and help, and neither
    // contacts.dat nor the data home is created.
    for (const auto &c : cases) {
        const QString program = MakeFolder(QLatin1String(c.programFolder));
        if (c.otherFolder)
            MakeFolder(QLatin1String(c.otherFolder));
        EXPECT_FALSE(IsInstalledLayout(program)) << c.name;
        EXPECT_EQ(PrepareContactsFolder(program), program) << c.name;
        EXPECT_EQ(HelpFolder(program), program) << c.name;
        EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath(QStringLiteral("contacts.dat")))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("data")))) << c.name;
    }

    // The missing file gives the error box, as it always did.
    TDM_Main module;
    // No contacts.dat exists in the folder, so the window terminates and shows one box naming the
    // folder with the reason for a missing file.
    Tfrm_Main window(PrepareContactsFolder(MakeFolder(QStringLiteral("Pelmora"))));
    EXPECT_TRUE(window.Terminated());
    EXPECT_EQ(boxes.Texts(), QStringList{OpenFailure(Path(QStringLiteral("Pelmora")), "No such file or directory")});
}

TEST_F(ContactsFolderTest, AnInstalledCopyMakesAnEmptyPrivateFileOnTheUsersFirstStart)
{
    const QString program = InstalledProgramFolder();
    EXPECT_TRUE(IsInstalledLayout(program));
    EXPECT_EQ(HelpFolder(program), Path(QStringLiteral("usr/share/pelmora")));
    EXPECT_EQ(PrepareContactsFolder(program), Path(QStringLiteral("data/pelmora")));

    // The new folder and file are private to the user: 0700 for the folder, 0600 for the file.
    EXPECT_EQ(FileMode(Path(QStringLiteral("data/pelmora"))), 0700);
    EXPECT_EQ(FileMode(UserFile()), 0600);
    TDM_Main module;
    Tfrm_Main window(Path(QStringLiteral("data/pelmora")));
    // The freshly made empty file opens without any box.
    EXPECT_FALSE(window.Terminated());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContactsFolderTest, AnInstalledCopyLeavesAUsersFileAndFolderAsTheyAre)
{
    const ContactsFolder existing;
    existing.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    MakeFolder(QStringLiteral("data/pelmora"));
    ASSERT_TRUE(QFile::copy(existing.DatabasePath(), UserFile()));
    // The mode is set to 0755, different from the 0700 a fresh folder gets, so the test can see
    // whether preparing resets it.
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("data/pelmora"))).constData(), 0755), 0);
    QFile file(UserFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Preparing again must leave both the bytes and the folder's 0755 mode unchanged.
    EXPECT_EQ(PrepareContactsFolder(InstalledProgramFolder()), Path(QStringLiteral("data/pelmora")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the file is not touched";
    EXPECT_EQ(FileMode(Path(QStringLiteral("data/pelmora"))), 0755);
}

TEST_F(ContactsFolderTest, ADataFolderThatCannotBeMadeGivesTheErrorBox)
{
    const QString program = InstalledProgramFolder();
    // A plain file where a folder must be refuses even the superuser that the tests may run as.
    QFile blocker(Path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Where the folder is there (a file by its name), the maker's own reason comes first.
    const QString made = Path(QStringLiteral("blocked/pelmora/contacts.dat: Not a directory"));
    const struct {
        const char *name;
        QString dataHome;
        QStringList boxes;
    } cases[] = {
        {"data home inside a file", Path(QStringLiteral("blocker/data")),
         {OpenFailure(Path(QStringLiteral("blocker/data/pelmora")), "Not a directory")}},
        {"pelmora is a file", Path(QStringLiteral("blocked")),
         {made, OpenFailure(Path(QStringLiteral("blocked/pelmora")), "Not a directory")}},
    };
    MakeFolder(QStringLiteral("blocked"));
    // blocked/pelmora becomes a copy of the empty file, so a file sits where the folder must be.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("blocker")), Path(QStringLiteral("blocked/pelmora"))));
    for (const auto &c : cases) {
        // The recorder keeps every box, so it is cleared for each case.
        boxes.boxes.clear();
        UseDataHome(c.dataHome);
        const QString folder = PrepareContactsFolder(program);
        // The folder is returned even when it could not be made, so the failure shows up when the
        // window opens. The file under the data home gives only the opening box, while a pelmora
        // that is a file gives the maker's box first.
        EXPECT_EQ(folder, c.dataHome + QStringLiteral("/pelmora")) << c.name;
        TDM_Main module;
        Tfrm_Main window(folder);
        EXPECT_TRUE(window.Terminated()) << c.name;
        EXPECT_EQ(boxes.Texts(), c.boxes) << c.name;
    }
}
