// Times the vCard commands through the real main window, each beside its floor in the same
// run, in temporary folders under the current directory (run it on the disk whose figures you
// want):
//
//   vcard-timing [IMPORT-CARDS | FILE.vcf] [EXPORT-CONTACTS | CONTACTS.DAT] [BESIDE-CARDS]
//
// - File > Import vCard File with IMPORT-CARDS cards (10,000), beside a plain read of the
//   file (its lines counted), Pelmora's own parse of it alone (reader and mapping, nothing
//   stored) and Evolution's parser (EVCard through python3-gi) on the same file; or of the
//   file given, once, with the process's peak memory (for files made to take memory).
// - The same import of BESIDE-CARDS cards (100,000) alone, then with another program's
//   writer beside it: its own connection to the file, SQLite's 5 s busy timeout, a row every
//   10 ms; how often it wrote, its longest wait and whether it ever timed out.
// - File > Export to vCard File of EXPORT-CONTACTS realistic contacts (100,000), or of the
//   contacts.dat given, beside a plain read of the exported file, with the process's memory:
//   after the window has started with its list (the list's own), its peak during the export
//   and what it holds afterwards.
// Each timing is taken three times: the fastest and the median, each with the processor time
// it took (user and system, of this process or of Evolution's), which a busy machine
// disturbs less than the time on the clock.

#include "RealisticContacts.h"
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "store/ContactsFile.h"
#include "store/Uni_DM.h"
#include "tests/Offscreen.h"
#include "tests/OtherWriter.h"
#include "ui/FileDialogs.h"
#include "ui/main/Uni_Main.h"
#include "vcard/ContactCard.h"
#include "vcard/VCardReader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Rounds = 3;

// Cards as an address book would write them: every mapped field, a UID and a few without a
// column.
QByteArray SampleCards(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                "UID:" + QByteArray::number(0x5EED0000 + i, 16) + "-1c2d-4e5f-8a9b-0c1d2e3f4a5b\r\n"
                "FN:Contact number " + n + "\r\nN:number " + n + ";Contact;;;\r\n"
                "ADR;TYPE=HOME:;Flat " + QByteArray::number(i % 50) + ";" + n + " Long Street;Some Town;;12345;\r\n"
                "TEL;TYPE=HOME,VOICE:+1 555 010 " + n + "\r\nTEL;TYPE=CELL:+1 555 020 " + n + "\r\n"
                "TEL;TYPE=HOME,FAX:+1 555 030 " + n + "\r\nTEL;TYPE=WORK,VOICE:+1 555 040 " + n + "\r\n"
                "TEL;TYPE=WORK,VOICE:+1 555 050 " + n + "\r\nTEL;TYPE=WORK,FAX:+1 555 060 " + n + "\r\n"
                "URL:http://www.example.org/~contact" + n + "\r\n"
                "EMAIL;TYPE=INTERNET:contact" + n + "@example.org\r\nEMAIL;TYPE=INTERNET:contact" + n + "@example.net\r\n"
                "ORG:Example Ltd;Sales\r\nTITLE:Manager\r\n"
                "NOTE:Met at the conference.\\nLikes tea.\tCall after six.\r\nEND:VCARD\r\n";
    }
    return file;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Wall and processor milliseconds.
struct Time {
    qint64 wall;
    qint64 processor;
    bool operator<(const Time &other) const { return wall < other.wall; }
};

qint64 ProcessorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Time Milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 processor = ProcessorMilliseconds();
    work();
    return {timer.elapsed(), ProcessorMilliseconds() - processor};
}

struct Figure {
    Time fastest;
    Time median;
};

Figure Timed(const std::function<Time()> &round)
{
    std::vector<Time> times;
    for (int i = 0; i < Rounds; ++i)
        times.push_back(round());
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

void Print(const char *what, Figure figure)
{
    std::printf("  %-50s %6lld ms (processor %lld ms); median %lld ms (%lld ms)\n", what,
                static_cast<long long>(figure.fastest.wall), static_cast<long long>(figure.fastest.processor),
                static_cast<long long>(figure.median.wall), static_cast<long long>(figure.median.processor));
}

Time PlainRead(const QString &path)
{
    return Milliseconds([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        qint64 lines = 0;
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
            ++lines;
    });
}

Time ParseAlone(const QString &path)
{
    return Milliseconds([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        VCardReader reader(file);
        qint64 named = 0;
        for (VCard card; reader.Read(card);)
            named += RowFromCard(card).named ? 1 : 0;
    });
}

// Evolution's figure from its own process; -1 where python3-gi or its vCard library is missing.
Figure EvolutionParse(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELMORA_EVOLUTION_TIMING), path, QString::number(Rounds)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {{-1, -1}, {-1, -1}};
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    const auto at = [&figures](int i) { return figures.value(i).toLongLong(); };
    return {{at(0), at(1)}, {at(2), at(3)}};
}

// The most memory the process holds now and has held since the last reset, in MB.
qint64 StatusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Folder {
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("vcard-timing-XXXXXX"))};
    QString Path(const char *name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
};

// Runs the command on a window opened on the contacts.dat in folder, its dialog answered
// with path; gives the milliseconds it took.
Time Command(const QString &folder, const char *command, const QString &path)
{
    TDM_Main module;
    Tfrm_Main window(folder);
    SetFileDialogHandler([&path](QWidget *, const FileDialogRequest &) { return path; });
    const Time elapsed = Milliseconds([&] { window.findChild<QAction *>(QLatin1String(command))->trigger(); });
    SetFileDialogHandler({});
    return elapsed;
}

// A new, empty contacts.dat in a folder of its own for each import.
Time ImportIntoNewFile(const QString &cards)
{
    const Folder folder;
    CreateContactsFile(folder.Path("contacts.dat").toStdString());
    return Command(folder.dir.path(), "ImportvCardFile1", cards);
}

void TimeImport(int count)
{
    const Folder folder;
    const QString cards = folder.Path("cards.vcf");
    WriteFile(cards, SampleCards(count));
    std::printf("Import of %d cards (%.1f MB):\n", count, double(QFileInfo(cards).size()) / 1e6);
    Print("a plain read of the file (floor)", Timed([&] { return PlainRead(cards); }));
    Print("Pelmora's parse alone (reader and mapping)", Timed([&] { return ParseAlone(cards); }));
    const Figure evolution = EvolutionParse(cards);
    if (evolution.fastest.wall < 0)
        std::printf("  Evolution's parser cannot run (python3-gi, gir1.2-ebookcontacts-1.2)\n");
    else
        Print("Evolution's parser (EVCard through python3-gi)", evolution);
    Print("the import through the window, parse and store", Timed([&] { return ImportIntoNewFile(cards); }));
}

void TimeImportOfFile(const QString &path)
{
    std::printf("Import of %s (%.1f MB):\n", qPrintable(path), double(QFileInfo(path).size()) / 1e6);
    const qint64 before = StatusMegabytes("VmRSS:");
    ResetPeak();
    const Time time = ImportIntoNewFile(path);
    std::printf("  %-50s %6lld ms (processor %lld ms)\n", "the import through the window", static_cast<long long>(time.wall),
                static_cast<long long>(time.processor));
    std::printf("  memory: %lld MB before, %lld MB at the peak\n", static_cast<long long>(before),
                static_cast<long long>(StatusMegabytes("VmHWM:")));
}

void TimeImportBesideAWriter(int count)
{
    const Folder folder;
    const QString cards = folder.Path("cards.vcf");
    WriteFile(cards, SampleCards(count));
    std::printf("Import of %d cards with another program writing beside it:\n", count);
    const Time alone = ImportIntoNewFile(cards);
    std::printf("  %-50s %6lld ms (processor %lld ms)\n", "alone", static_cast<long long>(alone.wall),
                static_cast<long long>(alone.processor));
    const Folder target;
    CreateContactsFile(target.Path("contacts.dat").toStdString());
    const OtherWriter writer(target.Path("contacts.dat"));
    const qint64 start = writer.Now();
    const Time beside = Command(target.dir.path(), "ImportvCardFile1", cards);
    std::printf("  %-50s %6lld ms (processor %lld ms)\n", "beside the writer", static_cast<long long>(beside.wall),
                static_cast<long long>(beside.processor));
    std::printf("  the other writer: %d writes during the import, %d timed out, its longest wait %lld ms\n",
                writer.WritesBetween(start, writer.Now()), writer.Failures(), static_cast<long long>(writer.LongestWait()));
}

// The export on a file of realistic contacts made here, or on the file given.
void TimeExport(const QString &contacts)
{
    const Folder folder;
    QString database = contacts;
    if (!QFileInfo(contacts).isFile()) {
        database = folder.Path("contacts.dat");
        CreateContactsFile(database.toStdString());
        FillRealisticContacts(database.toStdString(), contacts.toInt());
    }
    std::printf("Export of %s (%.0f MB):\n", qPrintable(database), double(QFileInfo(database).size()) / 1e6);
    const QString exported = folder.Path("export.vcf");
    TDM_Main module;
    Tfrm_Main window(QFileInfo(database).path());
    SetFileDialogHandler([&exported](QWidget *, const FileDialogRequest &) { return exported; });
    const qint64 before = StatusMegabytes("VmRSS:");
    ResetPeak();
    const Figure time = Timed([&] {
        return Milliseconds([&] { window.findChild<QAction *>(QStringLiteral("ExporttovCardFile1"))->trigger(); });
    });
    const qint64 peak = StatusMegabytes("VmHWM:");
    const qint64 after = StatusMegabytes("VmRSS:");
    SetFileDialogHandler({});
    std::printf("  memory: %lld MB with the list (its own), %lld MB at the peak of the exports, %lld MB afterwards\n",
                static_cast<long long>(before), static_cast<long long>(peak), static_cast<long long>(after));
    Print("a plain read of the exported file (floor)", Timed([&] { return PlainRead(exported); }));
    Print("the export through the window", time);
    std::printf("  (the exported file: %.1f MB)\n", double(QFileInfo(exported).size()) / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SetUpApplication(app);
    const QString import = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("10000");
    const QString exportContacts = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("100000");
    const int besideCards = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 100000;
    QStringList boxes;
    SetMessageBoxHandler([&boxes](BoxKind, const QString &, const QString &text) {
        boxes << text;
        return IDOK;
    });
    if (QFileInfo(import).isFile())
        TimeImportOfFile(QFileInfo(import).absoluteFilePath());
    else if (import.toInt() > 0)
        TimeImport(import.toInt());
    if (besideCards > 0)
        TimeImportBesideAWriter(besideCards);
    if (exportContacts != QLatin1String("0"))
        TimeExport(exportContacts);
    SetMessageBoxHandler({});
    boxes.removeDuplicates();
    for (const QString &box : boxes)
        std::printf("  box: %s\n", qPrintable(QString(box).replace(u'\n', QStringLiteral(" / "))));
    return 0;
}
