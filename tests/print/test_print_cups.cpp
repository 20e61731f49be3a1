#include "print/DefaultPrinter.h"
#include "store/Uni_DM.h"
#include "tests/Fixtures.h"
#include "tests/PrintRecorder.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

// End to end on a real print system: a CUPS scheduler of the test's own whose default
// printer writes PDF files, read back with poppler's tools.

namespace {

struct Scheduler {
    QTemporaryDir folder{QStringLiteral("/tmp/pelmora-cups-XXXXXX")}; // short: the socket lives here
    QProcess process;
    QString socket;
    QString unavailable; // why no scheduler runs, when none does
};

Scheduler *scheduler = nullptr;

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The jobs the scheduler took, in the given state ("completed" or "all").
int Jobs(const char *which)
{
    const QString jobs = Run(QStringLiteral("lpstat"), {"-h", scheduler->socket, "-W", which, "-o"});
    return int(jobs.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

void Admin(const char *program, const QStringList &arguments)
{
    Run(QString::fromLatin1(program), QStringList{"-h", scheduler->socket} + arguments);
}

// Both printers as at the start, Letter the default.
void ResetPrinters()
{
    scheduler->process.write("printers\n");
    while (!scheduler->process.canReadLine() && scheduler->process.waitForReadyRead(60000)) {
    }
    ASSERT_EQ(QString::fromLocal8Bit(scheduler->process.readLine()).trimmed(), QStringLiteral("ready"));
}

// The size of a PDF file's first page, in points.
QSizeF PdfPageSize(const QString &path)
{
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                             .match(Run(QStringLiteral("pdfinfo"), {path}));
    return QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
}

// The lines of text on each page of a PDF file, without their leading and trailing blanks.
QList<QStringList> PdfPageLines(const QString &path)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QList<QStringList> lines;
    for (int page = 1; page <= pages; ++page) {
        const QString text = Run(QStringLiteral("pdftotext"),
                                 {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
        QStringList pageLines;
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
            if (!line.trimmed().isEmpty())
                pageLines << line.trimmed();
        lines << pageLines;
    }
    return lines;
}

QList<QStringList> Trimmed(const QList<QStringList> &pages)
{
    QList<QStringList> trimmed;
    for (const QStringList &page : pages) {
        QStringList lines;
        for (const QString &line : page)
            lines << line.trimmed();
        trimmed << lines;
    }
    return trimmed;
}

class CupsPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scheduler = new Scheduler;
        for (const char *tool : {"pdfinfo", "pdftotext", "lpstat"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                scheduler->unavailable = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return;
            }
        }
        scheduler->process.start(QStringLiteral("bash"),
                                 {QStringLiteral(PELMORA_PRIVATE_CUPS), scheduler->folder.path()});
        while (!scheduler->process.canReadLine() && scheduler->process.waitForReadyRead(60000)) {
        }
        scheduler->socket = QString::fromLocal8Bit(scheduler->process.readLine()).trimmed();
        if (scheduler->socket.isEmpty()) {
            scheduler->process.waitForFinished(10000);
            scheduler->unavailable = QStringLiteral("no CUPS scheduler could be started here: ")
                + QString::fromLocal8Bit(scheduler->process.readAllStandardError());
        }
    }

    static void TearDownTestSuite()
    {
        scheduler->process.closeWriteChannel(); // the script stops its scheduler when its input ends
        scheduler->process.waitForFinished(30000);
        delete scheduler;
        scheduler = nullptr;
    }

    void SetUp() override
    {
        if (!scheduler->unavailable.isEmpty())
            GTEST_SKIP() << scheduler->unavailable.toStdString();
        ResetPrinters();
        server = std::make_unique<CupsServerOverride>(scheduler->socket);
        QList<Row> rows;
        for (int i = 1; i <= 10; ++i) {
            Row row = Contact(QStringLiteral("KEY-%1").arg(i), QStringLiteral("Contact %1").arg(i));
            row.insert("address", QStringLiteral("%1 Main Street\r\nFlat %1\r\nTown").arg(i));
            row.insert("email1", QStringLiteral("c%1@example.org").arg(i));
            row.insert("notes", QString::fromUtf8("Grüße %1").arg(i));
            rows << row;
        }
        folder.Insert(rows);
        window = std::make_unique<Tfrm_Main>(folder.Folder());
        // Everything goes to the default printer; the trace tells which page each text was drawn on.
        SetPrintSurfaceFactory([this](const QString &name) {
            return std::make_unique<TracingSurface>(record, BeginDefaultPrinterJob(name));
        });
    }

    void TearDown() override { SetPrintSurfaceFactory({}); }

    void Trigger(const char *item) const { window->findChild<QAction *>(QString::fromLatin1(item))->trigger(); }

    // Runs a print command and waits until the scheduler has written the job's PDF file.
    QString Print(const char *item, const QString &printer = QStringLiteral("Pelmora-Letter"))
    {
        const int before = Jobs("completed");
        Trigger(item);
        const QDeadlineTimer deadline(60000);
        while (Jobs("completed") == before && !deadline.hasExpired())
            QThread::msleep(100);
        EXPECT_EQ(Jobs("completed"), before + 1) << "the job did not complete";
        return scheduler->folder.filePath(QStringLiteral("out/%1.pdf").arg(printer));
    }

    BoxRecorder boxes;
    std::unique_ptr<CupsServerOverride> server;
    ContactsFolder folder;
    TDM_Main module;
    std::unique_ptr<Tfrm_Main> window;
    PrintRecord record;
};

} // namespace

TEST_F(CupsPrintTest, PrintAllPutsEveryLineOnThePagesOfTheDefaultPrinter)
{
    const QString pdf = Print("PrintAll1");
    EXPECT_TRUE(boxes.boxes.isEmpty());
    QStringList expected{QStringLiteral("Contacts")};
    for (const Row &row : folder.Rows()) {
        const QStringList address = row.value("address").split(QStringLiteral("\r\n"));
        expected << "Name:" + row.value("contactname") << "Address:" + address.first() << address.mid(1);
        expected << "Home 1:" << "Home 2:" << "Fax:" << "Biz 1:" << "Biz 2:" << "Fax:" << "Web site:"
                 << "EMail 1:" + row.value("email1") << "EMail 2:" << "Notes:" + row.value("notes");
    }
    QStringList drawn;
    for (const QStringList &page : Trimmed(record.PageTexts()))
        drawn << page;
    EXPECT_EQ(drawn, expected);

    const QList<QStringList> printed = PdfPageLines(pdf);
    EXPECT_GE(record.pages, 3);
    EXPECT_EQ(printed.size(), record.pages);
    EXPECT_EQ(printed, Trimmed(record.PageTexts()));
    EXPECT_EQ(PdfPageSize(pdf), QSizeF(612, 792)) << "the default printer's Letter paper";
}

TEST_F(CupsPrintTest, PrintSelectedPutsTheDisplayedContactOnTheDefaultPrinter)
{
    window->findChild<QLineEdit *>(QStringLiteral("edtSearch"))->setText(QStringLiteral("Contact 7"));
    const QString pdf = Print("PrintSelected1");
    EXPECT_TRUE(boxes.boxes.isEmpty());
    const QList<QStringList> printed = PdfPageLines(pdf);
    ASSERT_EQ(printed.size(), 1);
    const QStringList &lines = printed.first();
    EXPECT_EQ(lines.mid(0, 3), QStringList({"Contacts", "Name:Contact 7", "Address:7 Main Street"}));
    ASSERT_EQ(lines.size(), 1 + 14);
    EXPECT_EQ(lines.last(), QString::fromUtf8("Notes:Grüße 7"));
}

// The default printer is looked up at every printout, and the printout is laid out on its
// default paper, within the border it cannot print on, at its default resolution.
TEST_F(CupsPrintTest, EachPrintoutTakesTheCurrentDefaultPrintersPaperAndResolution)
{
    const struct {
        const char *printer;
        QSizeF paper; // points
        QSize printable; // dots: the paper less a quarter inch at the sides and half an inch above and below
    } printers[] = {
        {"Pelmora-Letter", {612, 792}, {8 * 600, 10 * 600}},
        {"Pelmora-A4", {595, 842}, {2329, 3208}}, // 210 x 297 mm at 300 dpi: 2480 x 3508
    };
    for (const auto &printer : printers) {
        SCOPED_TRACE(printer.printer);
        Admin("lpadmin", {"-d", printer.printer});
        const QString pdf = Print("PrintAll1", QString::fromLatin1(printer.printer));
        EXPECT_EQ(PdfPageSize(pdf), printer.paper);
        EXPECT_EQ(record.printable, printer.printable);
        EXPECT_EQ(PdfPageLines(pdf), Trimmed(record.PageTexts())) << "every line on the paper";
    }
}

// Nothing is reported as printed that the printer did not take: each failure is told in the
// printing system's words, and no job is left behind.
TEST_F(CupsPrintTest, APrintoutThatDoesNotReachThePrinterIsReportedAndQueuesNothing)
{
    Print("PrintAll1");
    const QStringList removeLetter{"-x", "Pelmora-Letter"};
    const struct {
        const char *name;
        const char *beforeProgram;
        QStringList before;
        QStringList whileWriting; // lpadmin, at the first page break
        QString message;
    } cases[] = {
        {"the printer refuses jobs", "cupsreject", {"Pelmora-Letter"}, {},
         QStringLiteral("The printout was not sent to Pelmora-Letter: "
                        "Destination \"Pelmora-Letter\" is not accepting jobs.")},
        {"the printer was removed since the last printout", "lpadmin", removeLetter, {},
         QStringLiteral("There is no default printer currently selected.")},
        {"the printer is removed while the pages are written", nullptr, {}, removeLetter,
         QStringLiteral("The printout was not sent to Pelmora-Letter: No such file or directory.")},
    };
    for (const auto &failure : cases) {
        SCOPED_TRACE(failure.name);
        ResetPrinters();
        boxes.boxes.clear();
        if (failure.beforeProgram)
            Admin(failure.beforeProgram, failure.before);
        if (!failure.whileWriting.isEmpty())
            QTimer::singleShot(0, window.get(), [&failure] { Admin("lpadmin", failure.whileWriting); });
        const int jobs = Jobs("all");
        Trigger("PrintAll1");
        EXPECT_EQ(boxes.Texts(), QStringList{failure.message});
        EXPECT_EQ(Jobs("all"), jobs);
    }
}

TEST_F(CupsPrintTest, APrintoutThatFailsPartWaySendsNothing)
{
    folder.Exec("alter table contacts rename to gone");
    const int jobs = Jobs("all");
    Trigger("PrintAll1");
    EXPECT_EQ(boxes.Texts(), QStringList{"no such table: contacts."});
    EXPECT_EQ(record.jobsAborted, 1);
    EXPECT_EQ(Jobs("all"), jobs) << "not even an empty page";
}

// Qt's PDF writer puts no character beyond U+FFFF into a page's text, so the emoji is proven on
// paper by the face that draws it: the one face here that has it with outlines.
TEST_F(CupsPrintTest, ANameInChineseWithAnEmojiPrintsEveryCharacter)
{
    const QString name = QString::fromUtf8("张伟 佐藤 김민준 \U0001F600");
    folder.Exec(QStringLiteral("update contacts set contactname='%1' where pkcontact='KEY-7'").arg(name));
    window = std::make_unique<Tfrm_Main>(folder.Folder());
    window->findChild<QLineEdit *>(QStringLiteral("edtSearch"))->setText(name);
    const QString pdf = Print("PrintSelected1");
    const QStringList drawn = record.Texts();
    ASSERT_GE(drawn.size(), 2);
    ASSERT_EQ(drawn.at(1), "    Name:" + name);
    const QStringList printed = PdfPageLines(pdf).value(0);
    ASSERT_GE(printed.size(), 2);
    EXPECT_TRUE(printed.at(1).startsWith(QString::fromUtf8("Name:张伟 佐藤 김민준"))) << printed.at(1).toStdString();
    const QString faces = ::Run(QStringLiteral("pdffonts"), {pdf});
    for (const char *face : {"NotoSansCJK", "Symbola"})
        EXPECT_TRUE(faces.contains(QLatin1String(face))) << face << " is not in\n" << faces.toStdString();
}
