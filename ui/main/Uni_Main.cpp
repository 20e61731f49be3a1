/*
 * Builds the main contact window: a toolbar, a search box above the contact list, read-only detail
 * groups, a status bar and menus, with each command connected through Guarded. The constructor
 * builds all the widgets, sizes the window to the client area plus the menu bar, and then runs
 * FormCreate to open the database file and load the list through ContactList. Selecting a row
 * reads that contact from the table into the detail fields and records its key as a property of
 * edtName. Sort by Name reloads the list and uses that key to select the same contact again.
 */
#include "ui/main/Uni_Main.h"

#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "resources/Glyphs.h"
#include "skin/FormSkin.h"
#include "skin/MenuItems.h"
#include "store/ContactFinder.h"
#include "store/ContactTable.h"
#include "store/Statements.h"
#include "store/StaticQuery.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/ContactFields.h"
#include "ui/FormBuilder.h"
#include "ui/KeyPreview.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/ContactList.h"
#include "ui/main/StatusBar.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

using namespace FormBuilder;

namespace {
// The client area has a fixed size; the window adds the menu bar's height on top of it.
constexpr int ClientWidth = 562;
constexpr int ClientHeight = 451;
// This dynamic property on edtName holds the key of the contact shown on the right, or an empty
// string when none is shown.
const char *const ContactKeyProperty = "ContactKey";

} // namespace

Tfrm_Main::Tfrm_Main(const QString &databaseFolder, QWidget *parent)
    : QMainWindow(parent, Qt::Window | FixedBorderHints | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Pelmora"));
    auto *client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    // The order matters. The list's ContactList needs DM_Main's connection, sbMain must exist
    // before FormCreate writes to it, and SortbyName1 must exist before RefreshContactList reads
    // it.
    createToolBar();
    createSearchAndList();
    createContactGroups();
    createStatusBar();
    createMenus();
    AddFormSkin(this);
    // The menu bar lies outside the client area, as on the classic desktop.
    menuBar()->ensurePolished();
    // The height is taken only after polishing, so the menu bar's height at the client width
    // reflects the style it was given.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->heightForWidth(ClientWidth));
    // Every key of the form passes through FormKeyDown first, where Enter moves the focus to the
    // next control.
    new KeyPreview(this, [this](QKeyEvent *event) { RunGuarded([this, event] { FormKeyDown(event); }); });
    CentreOnDesktop(this);

    // This runs last, once every widget it writes to or reads exists.
    FormCreate(databaseFolder);
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::createToolBar()
{
    // The frame spans the top 40 pixels, and the toolbar sits 2 pixels inside it on each side.
    CoolBar1 = new QFrame(centralWidget());
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CoolBar1->setGeometry(0, 0, ClientWidth, 40);

    ToolBar1 = new TToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(2, 2, ClientWidth - 4, 36);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    addToolButton(QStringLiteral("tbAdd"), QStringLiteral("Add Contact"), TDM_Main::ImageAdd,
                  &Tfrm_Main::AddContact1Click);
    addToolButton(QStringLiteral("ttbEdit"), QStringLiteral("Edit Contact"), TDM_Main::ImageEdit,
                  &Tfrm_Main::DEditContact1Click);
    addToolButton(QStringLiteral("tbDel"), QStringLiteral("Delete Contact"), TDM_Main::ImageDelete,
                  &Tfrm_Main::DeleteContact1Click);
    // An 8-pixel spacer separates Exit from the three contact buttons.
    auto *separator = new QWidget(ToolBar1);
    separator->setObjectName(QStringLiteral("ToolButton1"));
    separator->setFixedWidth(8);
    ToolBar1->addWidget(separator);
    addToolButton(QStringLiteral("tbExit"), QStringLiteral("Exit"), TDM_Main::ImageExit, &Tfrm_Main::Exit1Click);
}

QToolButton *Tfrm_Main::addToolButton(const QString &name, const QString &caption, int image,
                                      void (Tfrm_Main::*handler)())
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    // The image argument is an index into DM_Main's image list.
    button->setIcon(Glyphs::WithoutBackground(DM_Main->ImgList.at(image)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // The buttons never take the focus, so it stays in the search box or the list when one is
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(36);
    // A null handler leaves the button unconnected.
    if (handler)
        connect(button, &QToolButton::clicked, this, Guarded(this, handler));
    ToolBar1->addWidget(button);
    return button;
}

void Tfrm_Main::createSearchAndList()
{
    AddLabel(centralWidget(), QStringLiteral("Search"), QPoint(8, 44))->setObjectName(QStringLiteral("Label1"));
    edtSearch = new QLineEdit(centralWidget());
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setGeometry(8, 63, 145, 21);
    edtSearch->setAccessibleName(QStringLiteral("Search"));

    lstContact = new TCodeListBox(centralWidget());
    lstContact->setObjectName(QStringLiteral("lstContact"));
    lstContact->setGeometry(8, 93, 145, 332);
    lstContact->setToolTip(QStringLiteral("Contact list"));
    lstContact->setAccessibleName(QStringLiteral("Contacts"));
    // ContactList fills and updates this list box from the table over DM_Main's connection.
    m_contacts = std::make_unique<ContactList>(*lstContact, DM_Main->connectionName());
    setTabOrder(edtSearch, lstContact);
    connect(lstContact, &TCodeListBox::Click, this, Guarded(this, &Tfrm_Main::lstContactClick));
    connect(lstContact, &TCodeListBox::doubleClicked, this, Guarded(this, &Tfrm_Main::DEditContact1Click));
    // Delete deletes a contact only from the list: in the search box it deletes a character.
    auto *deleteKey = new QAction(lstContact);
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    lstContact->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, Guarded(this, &Tfrm_Main::DeleteContact1Click));
    // Each change of the search text selects a row again and refreshes the details.
    connect(edtSearch, &QLineEdit::textChanged, this, Guarded(this, &Tfrm_Main::edtSearchChange));
}

// The details on the right, read-only: their containers are disabled and the fields read
// like fields.
void Tfrm_Main::createContactGroups()
{
    // The groups stand to the right of the list at x 160, stacked downward.
    createNameAndAddress(centralWidget(), QPoint(160, 44));
    createPhoneNumbers(centralWidget(), QPoint(160, 161));
    createInternet(centralWidget(), QPoint(160, 245),
                   {QRect(2, 15, 367, 80), {4, 30, 55}, {QPoint(365, 18), QPoint(365, 69), QPoint(365, 44)}});
    createNotes(centralWidget(), QPoint(160, 349));
    connect(btnWeb, &TBitBtn::clicked, this, Guarded(this, &Tfrm_Main::GotoWebSite1Click));
    connect(btnEMail2, &TBitBtn::clicked, this, Guarded(this, &Tfrm_Main::btnEMail2Click));
    connect(btnEMail1, &TBitBtn::clicked, this, Guarded(this, &Tfrm_Main::SendEMail1Click));

    // Disabling a container makes its children inert; KeepEnabledColours is applied to each child
    // so they are not drawn greyed out.
    for (QWidget *container : {static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2), static_cast<QWidget *>(Panel1),
                               static_cast<QWidget *>(GroupBox4)}) {
        container->setEnabled(false);
        for (QWidget *control : container->findChildren<QWidget *>())
            KeepEnabledColours(control);
    }
    // Each contact field is also set read-only.
    for (const ContactField &field : ContactFields)
        SetFieldReadOnly(FieldWidget(this, field));
}

void Tfrm_Main::createStatusBar()
{
    // The panels are 160, 120 and 120 pixels wide, and the last one takes what is left of the
    // width. The bar sits on the bottom 19 pixels of the client area.
    sbMain = new StatusBar({160, 120, 120, 50}, centralWidget());
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setGeometry(0, ClientHeight - 19, ClientWidth, 19);
}

QAction *Tfrm_Main::addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                                void (Tfrm_Main::*handler)(), int image)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    // A negative image means the item has no icon.
    if (image >= 0) {
        item->setIcon(Glyphs::WithoutBackground(DM_Main->ImgList.at(image)));
        MenuItem::SetImageIndex(item, image);
    }
    if (handler)
        connect(item, &QAction::triggered, this, Guarded(this, handler));
    return item;
}

void Tfrm_Main::createMenus()
{
    auto *mainMenu = new TMainMenu(this);
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    mainMenu->SetImages(&DM_Main->ImgList);
    setMenuBar(mainMenu);
    QMenu *file = mainMenu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    addMenuItem(file, QStringLiteral("exportmsncontact1"), QStringLiteral("Import MSN Contact"),
                &Tfrm_Main::exportmsncontact1Click);
    addMenuItem(file, QStringLiteral("ImportvCardFile1"), QStringLiteral("Import &vCard File..."),
                &Tfrm_Main::ImportvCardFile1Click);
    addMenuItem(file, QStringLiteral("ExporttovCardFile1"), QStringLiteral("&Export to vCard File..."),
                &Tfrm_Main::ExporttovCardFile1Click);
    addMenuItem(file, QStringLiteral("ServerAccount1"), QStringLiteral("Server &Account..."),
                &Tfrm_Main::ServerAccount1Click);
    addMenuItem(file, QStringLiteral("Synchronize1"), QStringLiteral("S&ynchronize"), &Tfrm_Main::Synchronize1Click)
        ->setShortcut(Qt::Key_F5);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("PrintAll1"), QStringLiteral("&Print All"), &Tfrm_Main::PrintAll1Click);
    addMenuItem(file, QStringLiteral("PrintSelected1"), QStringLiteral("Pri&nt Selected "),
                &Tfrm_Main::PrintSelected1Click);
    file->addSeparator();
    StayonTop1 = addMenuItem(file, QStringLiteral("StayonTop1"), QStringLiteral("Stay on &Top"),
                             &Tfrm_Main::StayonTop1Click);
    // The item starts checked to match the WindowStaysOnTopHint passed to the constructor.
    StayonTop1->setCheckable(true);
    StayonTop1->setChecked(true);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), &Tfrm_Main::Exit1Click, TDM_Main::ImageExit)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *contacts = mainMenu->addMenu(QStringLiteral("&Contacts"));
    contacts->setObjectName(QStringLiteral("Contacts1"));
    addMenuItem(contacts, QStringLiteral("AddContact1"), QStringLiteral("&Add Contact"), &Tfrm_Main::AddContact1Click,
                TDM_Main::ImageAdd)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addMenuItem(contacts, QStringLiteral("DEditContact1"), QStringLiteral("&Edit Contact"),
                &Tfrm_Main::DEditContact1Click, TDM_Main::ImageEdit);
    addMenuItem(contacts, QStringLiteral("DeleteContact1"), QStringLiteral("&Delete Contact"),
                &Tfrm_Main::DeleteContact1Click, TDM_Main::ImageDelete);
    contacts->addSeparator();
    addMenuItem(contacts, QStringLiteral("GotoWebSite1"), QStringLiteral("&Go to Web Site"),
                &Tfrm_Main::GotoWebSite1Click);
    addMenuItem(contacts, QStringLiteral("SendEMail1"), QStringLiteral("&Send EMail"), &Tfrm_Main::SendEMail1Click);
    addMenuItem(contacts, QStringLiteral("SendEmail21"), QStringLiteral("Send &Email 2"),
                &Tfrm_Main::SendEmail21Click);
    contacts->addSeparator();
    addMenuItem(contacts, QStringLiteral("Find1"), QStringLiteral("&Find..."), &Tfrm_Main::Find1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addMenuItem(contacts, QStringLiteral("FindDuplicates1"), QStringLiteral("Find D&uplicates..."),
                &Tfrm_Main::FindDuplicates1Click);
    contacts->addSeparator();
    SortbyName1 = addMenuItem(contacts, QStringLiteral("SortbyName1"), QStringLiteral("Sort by &Name"),
                              &Tfrm_Main::SortbyName1Click);
    SortbyName1->setCheckable(true);
    // The list starts sorted by name, since RefreshContactList reads this check mark.
    SortbyName1->setChecked(true);

    QMenu *help = mainMenu->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addMenuItem(help, QStringLiteral("Content1"), QStringLiteral("&Content"), &Tfrm_Main::Content1Click)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    addMenuItem(help, QStringLiteral("About1"), QStringLiteral("&About"), &Tfrm_Main::About1Click);
}

void Tfrm_Main::FormCreate(const QString &databaseFolder)
{
    // The date panel shows today's date as year-month-day.
    sbMain->SetPanelText(PanelDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString path = QDir(databaseFolder).filePath(QStringLiteral("contacts.dat"));
    m_databasePath = path;
    // When the file does not open, m_terminated is set and no list is read.
    if (!OpenDatabase(path)) {
        m_terminated = true;
        return;
    }
    RunGuarded([this] { RefreshContactList(); });
}

void Tfrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Not when restored from the task bar, nor when shown again after a change of style.
    if (!event->spontaneous() && !m_restyling)
        RunGuarded([this] { FormShow(); });
}

void Tfrm_Main::FormShow()
{
    edtSearch->setFocus();
}

void Tfrm_Main::FormKeyDown(QKeyEvent *event)
{
    if (IsEnterKey(event))
        focusNextChild();
}

bool Tfrm_Main::StayOnTop() const
{
    // This reads the window's actual flag, not the menu's check mark.
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QString Tfrm_Main::DisplayedContactKey() const
{
    // The result is empty when no contact is shown.
    return edtName->property(ContactKeyProperty).toString();
}

void Tfrm_Main::RefreshContactList()
{
    // The count follows the list also when reading it fails part-way.
    const auto showCount = qScopeGuard([this] { ShowContactCount(); });
    // True reads the list by name; false reads it in the table's order.
    m_contacts->Reload(SortbyName1->isChecked());
}

void Tfrm_Main::ShowContactCount()
{
    // For example, a list of 3 rows shows "3 Contacts".
    sbMain->SetPanelText(PanelContactCount, QStringLiteral("%1 Contacts").arg(lstContact->count()));
}

// The one place where the displayed contact key is set or cleared: the right-hand side
// shows the selected contact as the table holds it now.
void Tfrm_Main::lstContactClick()
{
    // Everything is cleared first, so an empty list, no selection or a key that finds no row
    // leaves the details blank.
    edtName->setProperty(ContactKeyProperty, QString());
    for (const ContactField &field : ContactFields)
        SetFieldText(FieldWidget(this, field), QString());
    sbMain->SetPanelText(PanelName, QString());
    sbMain->SetPanelText(PanelRecord, QString());
    if (lstContact->count() == 0)
        return;
    const QString key = lstContact->GetSelectedCodes();
    if (key.isEmpty())
        return;
    // The statement is kept in SqlText before it is opened on the shared query.
    SqlText = BindTexts(Statements::SelectByKey, {key});
    StaticQuery &query = DM_Main->qry_Pub;
    OpenQuery(query, SqlText);
    // Each returned row overwrites the fields, so the last one stays. When no row comes back, the
    // key property stays empty.
    for (; !query.Eof(); query.Next()) {
        edtName->setProperty(ContactKeyProperty, query.FieldByName(QLatin1String(KeyColumn)));
        for (const ContactField &field : ContactFields)
            SetFieldText(FieldWidget(this, field), query.FieldByName(QLatin1String(field.column)));
    }
    sbMain->SetPanelText(PanelName, edtName->text());
    // ItemIndex counts from 0, so the first row shows "Record 1".
    sbMain->SetPanelText(PanelRecord, QStringLiteral("Record %1").arg(lstContact->ItemIndex() + 1));
}

void Tfrm_Main::edtSearchChange()
{
    // An empty text after trimming selects nothing (-1); otherwise the first row whose text starts
    // with it is selected.
    const QString text = TrimControls(edtSearch->text());
    SelectAndShow(text.isEmpty() ? -1 : lstContact->IndexOfPrefix(text));
}

void Tfrm_Main::SelectAndShow(int index)
{
    // Selecting always reloads the details, so they match the new selection, including when there
    // is none.
    lstContact->SetItemIndex(index);
    lstContactClick();
}

// An empty list gives the command nothing to do; a list without a selection makes it ask
// for one.
bool Tfrm_Main::HasSelection(const QString &request)
{
    // An empty list returns false without a message.
    if (lstContact->count() == 0)
        return false;
    if (lstContact->GetSelectedCodes().isEmpty()) {
        ShowInfo(request);
        return false;
    }
    return true;
}

void Tfrm_Main::SortbyName1Click()
{
    // The check mark is reversed by the menu item itself before this runs.
    RefreshContactList();
    // The key read here is the one displayed before the reload, since the reload leaves the
    // property alone; the same contact is selected again in its new place.
    SelectAndShow(DisplayedContactKey().isEmpty() ? -1 : lstContact->IndexOfCode(DisplayedContactKey()));
}

void Tfrm_Main::StayonTop1Click()
{
    // A new style hides the window; it comes back as it was, the focus where the user left it.
    const bool visible = isVisible();
    // Changing this flag hides a visible window; it is shown again below.
    setWindowFlag(Qt::WindowStaysOnTopHint, StayonTop1->isChecked());
    if (visible) {
        // While this flag is true, showEvent skips FormShow, so the focus is not moved to the
        // search box. The rollback resets it after show returns.
        const QScopedValueRollback<bool> restyling(m_restyling, true);
        show();
    }
}

void Tfrm_Main::Exit1Click()
{
    // Closes the main window.
    close();
}
