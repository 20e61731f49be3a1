// screenshots FOLDER: renders each window of the program, on a small sample database, to a
// PNG in FOLDER, so that a layout can be checked by eye (run it under Xvfb for the real look).
#include "carddav/DavSession.h"
#include "controls/Controls.h"
#include "desktop/Look.h"
#include "skin/FlatSkin.h"
#include "store/ContactFinder.h"
#include "store/ContactsFile.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/FileDialogs.h"
#include "sync/DuplicateGroups.h"
#include "ui/about/Uni_About.h"
#include "ui/dupes/Uni_Duplicates.h"
#include "ui/editor/Uni_ContactInfo.h"
#include "ui/find/Uni_FindContact.h"
#include "ui/main/Uni_Main.h"
#include "ui/sync/SyncProgress.h"
#include "ui/sync/Uni_ServerAccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>

namespace {

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents();
}

// The file for name in folder; on a screen of more pixels per pixel the name says how many,
// as in main-window@2x.png.
QString pathFor(const QString &folder, const QString &name)
{
    const qreal ratio = qApp->devicePixelRatio();
    const QString scale = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    return QDir(folder).filePath(name + scale + QStringLiteral(".png"));
}

void save(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    settle();
    const QString path = pathFor(folder, name);
    window->grab().save(path);
    std::cout << path.toStdString() << '\n';
}

// Opens each menu of the window with one of its items highlighted and photographs the
// screen around window and menu, as a person sees it (under Xvfb; offscreen shows the
// menu alone).
void saveMenus(QMainWindow *window, const QString &folder, const QString &suffix)
{
    for (QAction *title : window->menuBar()->actions()) {
        QMenu *menu = title->menu();
        window->menuBar()->setActiveAction(title);
        QApplication::processEvents();
        const QList<QAction *> items = menu->actions();
        menu->setActiveAction(items.value(std::min<qsizetype>(2, items.size() - 1)));
        QApplication::processEvents();
        const QRect area = window->frameGeometry().united(menu->geometry()).adjusted(-4, -4, 4, 4);
        QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        if (shot.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
            shot = menu->grab();
        const QString name = QStringLiteral("menu-") + title->text().remove(QLatin1Char('&')).toLower() + suffix;
        const QString path = pathFor(folder, name);
        shot.save(path);
        std::cout << path.toStdString() << '\n';
        menu->hide();
        QApplication::processEvents();
    }
}

// Moves the mouse over control, as a person would; offscreen, where there is no mouse, the
// control is told that it entered.
void hover(QWidget *control)
{
    const QPoint centre = control->rect().center();
    QCursor::setPos(control->mapToGlobal(centre));
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        QEnterEvent enter(centre, centre, control->mapToGlobal(centre));
        QApplication::sendEvent(control, &enter);
    }
    settle();
}

void addSample()
{
    const QStringList anna = {NewContactKey(), "Anna Berg", "12 Harbour Road\r\nNorthport", "555-0101", "555-0102",
                              "555-0103", "555-0201", "555-0202", "555-0203", "http://anna.example.org",
                              "anna@example.org", "a.berg@example.net", "Met at the book fair."};
    ExecQuery(DM_Main->qry_Pub, BindTexts(Statements::InsertContact, anna));
    for (const char *name : {"Carl Novak", "Dora Kim", "Eve Rossi", "Finn Okafor"}) {
        QStringList row{NewContactKey(), QString::fromLatin1(name)};
        for (int i = 0; i < 11; ++i)
            row << QString();
        ExecQuery(DM_Main->qry_Pub, BindTexts(Statements::InsertContact, row));
    }
}

// A phone's file: three cards of two versions, one of them without a name, and a photo.
const char *const PhoneCards = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lind;Gustav;;;\r\nTEL;CELL:555-0301\r\n"
                               "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQ\r\n\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Hana Sato\r\nORG:Northport Library\r\n"
                               "EMAIL;TYPE=INTERNET:hana@example.org\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:555-0399\r\nEND:VCARD\r\n";

// Imports the phone's file through File > Import vCard File and photographs the summary
// over the window, as a person sees it (under Xvfb; offscreen shows the box alone).
void saveImportSummary(Tfrm_Main *window, const QString &folder, const QString &dataFolder)
{
    QFile cards(QDir(dataFolder).filePath(QStringLiteral("phone.vcf")));
    cards.open(QIODevice::WriteOnly);
    cards.write(PhoneCards);
    cards.close();
    SetFileDialogHandler([&cards](QWidget *, const FileDialogRequest &) { return cards.fileName(); });
    QTimer photographer;
    QObject::connect(&photographer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        photographer.stop();
        settle();
        const QRect area = window->frameGeometry().united(box->frameGeometry()).adjusted(-4, -4, 4, 4);
        QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        if (shot.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
            shot = box->grab();
        const QString path = pathFor(folder, QStringLiteral("import-summary"));
        shot.save(path);
        std::cout << path.toStdString() << '\n';
        box->close();
    });
    photographer.start(50);
    window->findChild<QAction *>(QStringLiteral("ImportvCardFile1"))->trigger();
    SetFileDialogHandler({});
}

// The account dialog as a person fills it in, and the box a long sync shows.
void saveSyncWindows(const QString &folder)
{
    Tfrm_ServerAccount account;
    account.findChild<QLineEdit *>(QStringLiteral("edtServer"))->setText(QStringLiteral("dav.example.org"));
    account.findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(QStringLiteral("anna"));
    account.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("secret"));
    account.findChild<QCheckBox *>(QStringLiteral("chkRemember"))->setChecked(true);
    save(&account, folder, QStringLiteral("server-account"));
    // As OK leaves it when the server offers several address books.
    auto *books = account.findChild<QListWidget *>(QStringLiteral("lstBooks"));
    books->addItems({QStringLiteral("Contacts"), QStringLiteral("Family"), QStringLiteral("Work")});
    books->setCurrentRow(0);
    books->show();
    account.findChild<QLabel *>(QStringLiteral("lblBooks"))->show();
    account.findChild<QLabel *>(QStringLiteral("lblMessage"))
        ->setText(QStringLiteral("The server offers several address books: choose one and press OK."));
    save(&account, folder, QStringLiteral("server-account-books"));

    DavSession session({});
    Tfrm_SyncProgress progress(session);
    progress.SetText(QStringLiteral("Receiving 1,250 of 10,000 contacts"));
    save(&progress, folder, QStringLiteral("sync-progress"));
}

// The Find dialog with a text that a name, an address and a number hold, once the contacts
// are read.
void saveFindContact(const QString &folder, const QString &dataFolder)
{
    ContactFinder finder(QDir(dataFolder).filePath(QStringLiteral("contacts.dat")));
    Tfrm_FindContact find(finder, true);
    find.show();
    QElapsedTimer waited;
    waited.start();
    while (finder.Reading() && waited.elapsed() < 10000)
        QApplication::processEvents();
    settle();
    find.findChild<QLineEdit *>(QStringLiteral("edtFind"))->setText(QStringLiteral("north"));
    save(&find, folder, QStringLiteral("find-contact"));
}

// The Duplicates window over the sample with Anna Berg twice more, as a phone and a web
// mail keep her.
void saveDuplicatesWindow(const QString &folder)
{
    const QStringList phone = {NewContactKey(), "Berg, Anna", "", "", "+1 555 0101", "", "", "", "", "", "", "", "Mobile"};
    const QStringList webMail = {NewContactKey(), "anna berg", "", "", "", "", "", "", "", "", "anna@EXAMPLE.org",
                                 "anna.berg@work.example", ""};
    for (const QStringList &row : {phone, webMail})
        ExecQuery(DM_Main->qry_Pub, BindTexts(Statements::InsertContact, row));
    Tfrm_Duplicates duplicates;
    duplicates.SetGroups(FindDuplicateGroups(DM_Main->connectionName()));
    save(&duplicates, folder, QStringLiteral("duplicates"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    if (argc != 2) {
        std::cerr << "usage: screenshots FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::cerr << "screenshots: cannot make " << argv[1] << '\n';
        return 1;
    }
    QTemporaryDir data;
    CreateContactsFile(QDir(data.path()).filePath(QStringLiteral("contacts.dat")).toStdString());
    TDM_Main module;
    OpenDatabase(QDir(data.path()).filePath(QStringLiteral("contacts.dat")));
    addSample();

    Tfrm_Main main(data.path());
    main.findChild<QLineEdit *>(QStringLiteral("edtSearch"))->setText(QStringLiteral("an"));
    save(&main, folder, QStringLiteral("main-window"));
    const QString annaKey = main.DisplayedContactKey(); // before the import shows another contact
    saveMenus(&main, folder, QString());
    main.findChild<TFlatSkin *>()->SetActive(false);
    saveMenus(&main, folder, QStringLiteral("-framework"));
    main.findChild<TFlatSkin *>()->SetActive(true);
    saveImportSummary(&main, folder, data.path());

    Tfrm_ContactInfo add;
    add.SetTag(Tfrm_ContactInfo::AddMode);
    save(&add, folder, QStringLiteral("editor-add"));

    Tfrm_ContactInfo edit;
    edit.ContactKey = annaKey;
    edit.ContactName = QStringLiteral("Anna Berg");
    edit.SetTag(Tfrm_ContactInfo::EditMode);
    edit.LoadContact();
    save(&edit, folder, QStringLiteral("editor-edit"));
    hover(edit.findChild<QLineEdit *>(QStringLiteral("edtWeb")));
    save(&edit, folder, QStringLiteral("editor-mouse-on-field"));
    hover(edit.findChild<TBitBtn *>(QStringLiteral("btnOK")));
    save(&edit, folder, QStringLiteral("editor-mouse-on-button"));
    edit.findChild<TFlatSkin *>()->SetActive(false);
    save(&edit, folder, QStringLiteral("editor-skin-off"));

    Tfrm_About about;
    save(&about, folder, QStringLiteral("about"));
    saveSyncWindows(folder);
    saveFindContact(folder, data.path());
    saveDuplicatesWindow(folder);
    return 0;
}
