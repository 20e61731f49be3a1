// Times File > Import vCard File with 10,000 cards and File > Export to vCard File with
// 100,000 contacts through the real main window, each beside a plain read of the same file
// (its lines counted), the floor any reader stands on. Each runs on a new contacts.dat in a
// temporary folder under the current directory: run it on the disk whose figure you want.
//
//   vcard-timing [IMPORT-CARDS] [EXPORT-CONTACTS]

#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "store/ContactsFile.h"
#include "store/Uni_DM.h"
#include "tests/Offscreen.h"
#include "ui/FileDialogs.h"
#include "ui/main/Uni_Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Cards as an address book would write them: every mapped field and a few without a column.
QByteArray SampleCards(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "BEGIN:VCARD\r\nVERSION:3.0\r\n"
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

// Milliseconds to read the file line by line; its line count goes to lines.
qint64 PlainRead(const QString &path, qint64 &lines)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    lines = 0;
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
        ++lines;
    return timer.elapsed();
}

// Runs the command on the window with its dialog answered with path, and prints the time it
// took beside the time of a plain read of the file.
void TimeAndReport(Tfrm_Main &window, const char *command, const QString &path, const QString &what)
{
    SetFileDialogHandler([&path](QWidget *, const FileDialogRequest &) { return path; });
    QElapsedTimer timer;
    timer.start();
    window.findChild<QAction *>(QLatin1String(command))->trigger();
    const qint64 elapsed = timer.elapsed();
    SetFileDialogHandler({});
    qint64 lines = 0;
    const qint64 plain = PlainRead(path, lines);
    std::printf("%s: %lld ms; a plain read of its %.1f MB file (%lld lines): %lld ms\n", qPrintable(what),
                static_cast<long long>(elapsed), double(QFile(path).size()) / 1e6, static_cast<long long>(lines),
                static_cast<long long>(plain));
}

struct Folder {
    QTemporaryDir dir{QDir::current().filePath(QStringLiteral("vcard-timing-XXXXXX"))};
    QString Path(const char *name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
};

// A new contacts.dat and a file of cards beside it, with the main window open on them.
bool OnNewDatabase(int cards, const std::function<void(Tfrm_Main &, const Folder &)> &timings)
{
    const Folder folder;
    if (!CreateContactsFile(folder.Path("contacts.dat").toStdString()).empty()
        || !WriteFile(folder.Path("cards.vcf"), SampleCards(cards)))
        return false;
    TDM_Main module;
    Tfrm_Main window(folder.dir.path());
    timings(window, folder);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SetUpApplication(app);
    const int importCards = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int exportContacts = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    QStringList boxes;
    SetMessageBoxHandler([&boxes](BoxKind, const QString &, const QString &text) {
        boxes << text;
        return IDOK;
    });

    const bool made = OnNewDatabase(importCards, [&](Tfrm_Main &window, const Folder &folder) {
        TimeAndReport(window, "ImportvCardFile1", folder.Path("cards.vcf"), QStringLiteral("Import of %1 cards").arg(importCards));
    }) && OnNewDatabase(exportContacts, [&](Tfrm_Main &window, const Folder &folder) {
        TimeAndReport(window, "ImportvCardFile1", folder.Path("cards.vcf"),
                      QStringLiteral("(Filling: import of %1 cards)").arg(exportContacts));
        TimeAndReport(window, "ExporttovCardFile1", folder.Path("export.vcf"),
                      QStringLiteral("Export of %1 contacts").arg(exportContacts));
    });
    SetMessageBoxHandler({});
    for (const QString &box : boxes)
        std::printf("  box: %s\n", qPrintable(QString(box).replace(u'\n', QStringLiteral(" / "))));
    return made ? 0 : 1;
}
