/*
 * Drives the File menu's vCard import and export through the main window on a test folder. Each
 * test writes vCard text into files, runs a command with a chosen path, then compares the stored
 * rows, the list, the shown record and the last message box. Card wraps property lines into one
 * card. Fields builds a whole expected row, so any stray value in an unnamed column breaks a
 * comparison. The cases cover the three vCard versions and character sets, cards that cannot be
 * read, files that are no vCard at all, failures part way, a round trip through export, and
 * replacing or failing to write a file.
 */
#include "tests/VCardFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The filter is expected on both the open and the save dialog.
const QString ImportCaption = QStringLiteral("Import vCard File");
const QString Filter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");

// Each line passed in must already end in CRLF, since nothing is added between them.
QByteArray Card(const QByteArray &version, const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n";
}

Row Fields(std::initializer_list<std::pair<const char *, QString>> filled)
{
    Row row;
    // Every column after the first of ContactColumns starts empty; the named ones then overwrite
    // their entries.
    for (const QString &column : ContactColumns.mid(1))
        row.insert(column, QString());
    for (const auto &[column, value] : filled)
        row.insert(QString::fromLatin1(column), value);
    return row;
}

} // namespace

TEST_F(VCardCommandTest, ImportTakesEveryReadableCardOfEachVersionAndShowsTheFirst)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    const QString path = Written("phone.vcf", Card("2.1", "N;CHARSET=ISO-8859-1:M\xFCller;Hans\r\nTEL;HOME;VOICE:111\r\n")
                                                  + Card("3.0", "FN:Zo\xC3\xAB Adams\r\nTEL;TYPE=CELL:222\r\nEMAIL:zoe@example.com\r\nORG:Acme\r\n")
                                                  + Card("4.0", "EMAIL:nobody@example.com\r\n")
                                                  + Card("4.0", "FN:Bob\r\n"));
    Import(path);

    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.at(0).kind, FileDialogRequest::Open);
    EXPECT_EQ(dialogs.requests.at(0).caption, ImportCaption);
    EXPECT_EQ(dialogs.requests.at(0).filter, Filter);
    const QString hans = QString::fromUtf8("Hans Müller");
    const QString zoe = QString::fromUtf8("Zoë Adams");
    // TEL;HOME lands in home1, TEL;TYPE=CELL in home2, and ORG is written into notes with a label.
    // The version 2.1 name is read in its stated character set.
    EXPECT_EQ(RowsByName(), (QMap<QString, Row>{
                                {"Ann", Fields({{"contactname", "Ann"}})},
                                {hans, Fields({{"contactname", hans}, {"home1", "111"}})},
                                {zoe, Fields({{"contactname", zoe}, {"home2", "222"}, {"email1", "zoe@example.com"},
                                              {"notes", "Organisation: Acme"}})},
                                {"Bob", Fields({{"contactname", "Bob"}})},
                            }));
    QSet<QString> keys;
    for (const Row &row : folder.Rows())
        keys << row.value("pkcontact");
    // Four distinct keys: each new card got its own, and Ann's stayed.
    EXPECT_EQ(keys.size(), 4);
    EXPECT_EQ(ListedNames(), QStringList({"Ann", "Bob", hans, zoe}));
    EXPECT_EQ(Field("edtName"), hans);
    // Record 3 is the first imported card's place in the sorted list of Ann, Bob, Hans and Zoë.
    EXPECT_EQ(Panel(Tfrm_Main::PanelRecord), QStringLiteral("Record 3"));
    EXPECT_EQ(Panel(Tfrm_Main::PanelContactCount), QStringLiteral("4 Contacts"));
    EXPECT_EQ(boxes.Last().kind, BoxKind::Info);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 3 contacts.\n1 card could not be read: line 13."));
}

TEST_F(VCardCommandTest, ACancelledDialogDoesNothing)
{
    Open();
    // An empty path stands for a cancelled dialog; neither command may show a box or touch the
    // folder.
    Import(QString());
    Export(QString());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_TRUE(folder.Rows().isEmpty());
    EXPECT_TRUE(QDir(files.path()).isEmpty());
}

// Each file is read as far as it can be; what could not be taken is named in the summary.
TEST_F(VCardCommandTest, TheSummaryNamesWhatCouldNotBeTaken)
{
    QByteArray unreadable;
    for (int i = 0; i < 12; ++i)
        unreadable += Card("3.0", "NOTE:no name\r\n");
    const struct {
        QByteArray file;
        QString summary;
        QStringList names;
    } cases[] = {
        {Card("3.0", "FN:Ann\r\n") + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cut off\r\n",
         "Imported 1 contact.\n1 card could not be read: line 5.", {"Ann"}},
        {Card("3.0", "FN:Bad \xC3\x28 UTF-8\r\n"), "Imported 1 contact.", {QString::fromUtf8("Bad \xEF\xBF\xBD( UTF-8")}},
        {Card("2.1", "FN;CHARSET=X-NOWHERE:Ann\r\n"), "Imported 1 contact.\nThe unknown character set X-NOWHERE was read as UTF-8.", {"Ann"}},
        {Card("3.0", "FN:Ann\r\nPHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nLOGO;ENCODING=b:AAAA\r\n"),
         "Imported 1 contact.\n2 pictures or other binary values were left out.", {"Ann"}},
        {unreadable, "Imported 0 contacts.\n12 cards could not be read: lines 1, 5, 9, 13, 17, 21, 25, 29, 33, 37 and 2 more.", {}},
    };
    Open();
    for (const auto &[file, summary, names] : cases) {
        // Emptied before each case, so the names compared belong to that file only.
        folder.Exec(QStringLiteral("delete from contacts"));
        Import(Written("case.vcf", file));
        EXPECT_EQ(boxes.Last().kind, BoxKind::Info);
        EXPECT_EQ(boxes.Last().text, summary);
        EXPECT_EQ(RowsByName().keys(), names) << summary.toStdString();
    }
}

// A file that could not be read at all stores nothing and is reported with its reason, in
// the same words whether it fails to open or part-way; a pipe is refused rather than waited
// on.
TEST_F(VCardCommandTest, AFileThatIsNoVCardStoresNothing)
{
    QByteArray binary(64 * 1024, '\0');
    // A fixed seed makes the same 64 KiB of noise on every run.
    QRandomGenerator random(16);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    const QString missing = FilePath("missing.vcf");
    const QString fifo = FilePath("pipe.vcf");
    // A named pipe would block a reader until a writer opens it, so the import must refuse it
    // rather than open it for reading.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString report;
    } cases[] = {
        {Written("empty.vcf", {}), '"' + FilePath("empty.vcf") + "\" is not a vCard file."},
        {Written("notes.txt", "Call Ann: 555 0100\r\nBEGIN: lunch\r\n"), '"' + FilePath("notes.txt") + "\" is not a vCard file."},
        {Written("photo.jpg", binary), '"' + FilePath("photo.jpg") + "\" is not a vCard file."},
        {missing, "Cannot read \"" + missing + "\": No such file or directory."},
        {files.path(), "Cannot read \"" + files.path() + "\": not a regular file."},
        {fifo, "Cannot read \"" + fifo + "\": not a regular file."},
        // Opens, and fails at its first read: address 0 of the process is never mapped.
        {"/proc/self/mem", "Cannot read \"/proc/self/mem\": Input/output error."},
    };
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    for (const auto &[path, report] : cases) {
        Import(path);
        EXPECT_EQ(boxes.Last().kind, BoxKind::ErrorReport);
        EXPECT_EQ(boxes.Last().text, report);
        // The one contact inserted before is all that stays after every case.
        EXPECT_EQ(folder.Rows().size(), 1);
    }
    EXPECT_EQ(ListedNames(), QStringList({"Ann"}));
}

// The rows stored before a failure stay, committed, and the report says how many there are.
TEST_F(VCardCommandTest, AFailurePartWayKeepsTheContactsBeforeIt)
{
    // Aborts the insert of any contact named Boom, with the message the report is expected to
    // start with.
    folder.Exec(QStringLiteral("create trigger refuse before insert on contacts when new.contactname = 'Boom' "
                               "begin select raise(abort, 'refused'); end"));
    Open();
    // Ann and Bob are stored before Boom fails; Cy comes after the failure and is never stored.
    Import(Written("three.vcf", Card("3.0", "FN:Ann\r\n") + Card("3.0", "FN:Bob\r\n") + Card("3.0", "FN:Boom\r\n")
                                    + Card("3.0", "FN:Cy\r\n")));
    EXPECT_EQ(boxes.Last().kind, BoxKind::ErrorReport);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("refused.\n2 contacts were imported before it."));
    EXPECT_EQ(RowsByName().keys(), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(ListedNames(), QStringList({"Ann", "Bob"}));
    // The window shows the first listed contact after the failed import.
    EXPECT_EQ(Field("edtName"), QStringLiteral("Ann"));
}

TEST_F(VCardCommandTest, ExportWritesEveryContactInTheListsOrderAndImportGivesThemBack)
{
    // K2 fills every field, with quotes, a semicolon, a backslash, a CRLF inside the address and a
    // long repeated note. Export must escape and fold all of these and get them back intact.
    const QList<Row> contacts = {
        Row{{"pkcontact", "K1"}, {"contactname", "Zed"}, {"biz2", "22"}, {"email2", "z@example.com"}},
        Row{{"pkcontact", "K2"}, {"contactname", QString::fromUtf8("Ánna, \"A\"; \\ 😀")},
            {"address", "1 High St\r\nTown"}, {"home1", "1"}, {"home2", "2"}, {"fax1", "3"}, {"biz1", "4"},
            {"biz2", "5"}, {"fax2", "6"}, {"website", "http://example.com/?a=1;b=2"}, {"email1", "a@example.com"},
            {"email2", "b@example.com"}, {"notes", QString::fromUtf8("Long note é").repeated(20)}},
        Row{{"pkcontact", "K3"}, {"contactname", "bob"}},
    };
    folder.Insert(contacts);
    Open();
    const QMap<QString, Row> before = RowsByName();
    const QString path = FilePath("contacts.vcf");
    Export(path);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.at(0).kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs.requests.at(0).caption, QStringLiteral("Export to vCard File"));
    EXPECT_EQ(dialogs.requests.at(0).defaultName, QStringLiteral("contacts.vcf"));
    EXPECT_EQ(dialogs.requests.at(0).filter, Filter);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Exported 3 contacts."));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype bob = text.indexOf("FN:bob"), zed = text.indexOf("FN:Zed"), anna = text.indexOf("FN:\xC3\x81nna");
    // The list order is not plain byte order: there, "Zed" would come before "bob".
    EXPECT_TRUE(bob >= 0 && bob < zed && zed < anna) << "sorted as the list is";
    // The contact's key travels in the UID line.
    EXPECT_TRUE(text.contains("UID:K2\r\n"));

    folder.Exec(QStringLiteral("delete from contacts"));
    Import(path);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Imported 3 contacts."));
    // Comparing every row against the one before export checks each field for a lossless round
    // trip.
    EXPECT_EQ(RowsByName(), before);
}

TEST_F(VCardCommandTest, ExportReplacesAnOldFileWholeAndAFailureLeavesNoFile)
{
    folder.Insert({Contact(QStringLiteral("K1"), QStringLiteral("Ann"))});
    Open();
    // An old file of 100000 bytes of x that the export must replace, not write into.
    const QString old = Written("contacts.vcf", QByteArray(100000, 'x'));
    Export(old);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"));
    // Only the one file is left in the folder, with nothing else written beside it.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList({"contacts.vcf"}));

    const QString nowhere = FilePath("missing/contacts.vcf");
    Export(nowhere);
    EXPECT_EQ(boxes.Last().kind, BoxKind::ErrorReport);
    EXPECT_TRUE(boxes.Last().text.startsWith("Cannot write \"" + nowhere + "\": ")) << boxes.Last().text.toStdString();
    // A failed write leaves neither a file nor a directory behind.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"contacts.vcf"}));
}

// Reading goes on for a while between two transactions; cards that are no contact, however
// many and however long they take, never end the import before the file does.
TEST_F(VCardCommandTest, ALongRunOfUnreadableCardsDoesNotEndTheImport)
{
    // The number of cards is divided by SanitizerShare.
    const int unreadable = int(200000 / SanitizerShare);
    Open();
    Import(Written("noise.vcf", Card("3.0", "NOTE:no name\r\n").repeated(unreadable) + Card("3.0", "FN:Last\r\n")));
    // Only the last card has a name. The count of unreadable cards and their first line numbers
    // show the import read through all of them to the end.
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Imported 1 contact.\n%1 cards could not be read: lines 1, 5")
                                              .arg(unreadable)))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(RowsByName().keys(), QStringList({"Last"}));
}
