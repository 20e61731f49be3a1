// Times "Print All" of 10,000 contacts through the main window into a PDF file, on the same
// surface the printer uses. Prints the time, the processor time, the page count and the file's
// size.
//
//   print-all-timing [CONTACTS] [PDF-FILE]

#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "print/PainterSurface.h"
#include "store/ContactsFile.h"
#include "store/Uni_DM.h"
#include "tests/Offscreen.h"
#include "ui/main/Uni_Main.h"

#include <QAction>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

namespace {

// Wraps the printer's surface so a Print All run reports its page count; the count lives in the
// caller's int.
class PageCountingSurface : public PainterSurface {
public:
    PageCountingSurface(QPrinter &printer, int &pages)
        : PainterSurface(printer), m_pages(pages)
    {
        // The first page exists before any NewPage call, so a one-page printout counts 1; each new
        // surface starts the count again.
        m_pages = 1;
    }
    void NewPage() override
    {
        ++m_pages;
        PainterSurface::NewPage();
    }

private:
    // Refers to the caller's int, which must outlive the surface.
    int &m_pages;
};

// Writes count contacts with all thirteen text columns filled, in one transaction, and returns
// false if any insert fails; row 255's key, for example, is
// "000000FF-0000-0000-0000-000000000000".
bool InsertContacts(const QString &path, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // A single transaction around all the inserts, so the rows are committed together instead of
    // once per insert.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into contacts (pkcontact,contactname,address,home1,home2,fax1,biz1,biz2,fax2,"
                       "website,email1,email2,notes) values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    bool ok = true;
    // Stops at the first insert that does not return SQLITE_DONE; the rows before it are still
    // committed below.
    for (int i = 0; i < count && ok; ++i) {
        const QStringList values = {
            QStringLiteral("%1-0000-0000-0000-000000000000").arg(i, 8, 16, QLatin1Char('0')).toUpper(),
            QStringLiteral("Contact number %1").arg(i),
            QStringLiteral("%1 Long Street\r\nFlat %2\r\nSome Town 12345").arg(i).arg(i % 50),
            QStringLiteral("+1 555 010 %1").arg(i),
            QStringLiteral("+1 555 020 %1").arg(i),
            QStringLiteral("+1 555 030 %1").arg(i),
            QStringLiteral("+1 555 040 %1").arg(i),
            QStringLiteral("+1 555 050 %1").arg(i),
            QStringLiteral("+1 555 060 %1").arg(i),
            QStringLiteral("http://www.example.org/~contact%1").arg(i),
            QStringLiteral("contact%1@example.org").arg(i),
            QStringLiteral("contact%1@example.net").arg(i),
            QStringLiteral("Met at the conference.\r\nLikes tea.\tCall after six."),
        };
        for (int column = 0; column < values.size(); ++column) {
            const QByteArray text = values.at(column).toUtf8();
            // SQLite parameters count from 1, and SQLITE_TRANSIENT makes SQLite copy the text,
            // since the byte array is freed at the end of this iteration.
            sqlite3_bind_text(insert, column + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // Reset lets the same prepared insert run again, and the next row's binds replace these.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SetUpApplication(app);
    // toInt gives 0 for text that is not a number, so such an argument prints no contacts.
    const int contacts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("contacts.dat"));
    const QString pdfPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir(folder.path()).filePath(QStringLiteral("printout.pdf"));
    const std::string failure = CreateContactsFile(database.toStdString());
    if (!failure.empty() || !InsertContacts(database, contacts)) {
        std::fprintf(stderr, "cannot make the database: %s\n", failure.c_str());
        return 1;
    }
    int boxes = 0;
    // Every message box is printed, counted and answered with IDOK, so the run never waits on a
    // dialog; any box turns the exit code into 1.
    SetMessageBoxHandler([&boxes](BoxKind, const QString &, const QString &text) {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        ++boxes;
        return IDOK;
    });

    TDM_Main module;
    Tfrm_Main window(folder.path());
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(pdfPath);
    int pages = 0;
    // Every surface the printing asks for draws into the one PDF printer and counts into pages;
    // the name passed in is not used.
    SetPrintSurfaceFactory(
        [&](const QString &) { return std::make_unique<PageCountingSurface>(pdf, pages); });

    // The processor time tells the program's own cost where other work shares the machine.
    QElapsedTimer timer;
    timer.start();
    // std::clock gives the processor time of the whole process, beside the wall-clock timer.
    const std::clock_t processorStart = std::clock();
    window.findChild<QAction *>(QStringLiteral("PrintAll1"))->trigger();
    const double processor = double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const qint64 elapsed = timer.elapsed();

    std::printf("Print All of %d contacts: %.2f s (%.2f s of processor time), %d pages, PDF of %lld bytes (%s, %d dpi)\n",
                contacts, double(elapsed) / 1000.0, processor, pages, static_cast<long long>(QFileInfo(pdfPath).size()),
                qPrintable(pdf.pageLayout().pageSize().name()), pdf.resolution());
    // Both handlers are cleared before pdf, pages and boxes, which they capture, go out of scope.
    SetPrintSurfaceFactory({});
    SetMessageBoxHandler({});
    return boxes == 0 ? 0 : 1;
}
