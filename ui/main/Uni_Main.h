#pragma once

#include "store/SqlStatement.h"
#include "ui/ContactForm.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class ContactFinder;
class ContactList;
class FinderFollow;
struct DuplicateGroup;
class ImportSummary;
class QAction;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class StatusBar;
class TCodeListBox;

// The main window: the search box and the contact list on the left, the displayed contact
// read-only on the right, toolbar above, status bar below, and the menu bar.
class Tfrm_Main : public QMainWindow, private ContactFormWidgets {
    Q_OBJECT
public:
    // Opens contacts.dat in databaseFolder and fills the list. When the database cannot be
    // opened, Terminated() is true and the window is not to be used.
    explicit Tfrm_Main(const QString &databaseFolder, QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    bool Terminated() const { return m_terminated; }
    bool StayOnTop() const;

    // The key of the contact whose details are shown; empty when none is.
    QString DisplayedContactKey() const;

    enum StatusPanel { PanelName = 0, PanelRecord = 1, PanelContactCount = 2, PanelDate = 3 };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const QString &databaseFolder);
    void FormShow();
    void FormKeyDown(QKeyEvent *event);

    void createToolBar();
    void createSearchAndList();
    void createContactGroups();
    void createStatusBar();
    void createMenus();

    // The list, the details and the window's own commands (Uni_Main.cpp).
    void RefreshContactList();
    void ShowContactCount();
    void lstContactClick();
    void edtSearchChange();
    void SelectAndShow(int index);
    bool HasSelection(const QString &request);
    void SortbyName1Click();
    void StayonTop1Click();
    void Exit1Click();

    // Finding a contact by any field (Uni_Main_Find.cpp).
    void Find1Click();
    void ShowFoundContact(const QString &key);

    // Add, edit and delete (Uni_Main_Contacts.cpp).
    void ReselectAfterEditor(FinderFollow &finder, const QString &key);
    void AddContact1Click();
    void DEditContact1Click();
    void DeleteContact1Click();

    // Finding and merging duplicates (Uni_Main_Duplicates.cpp).
    void FindDuplicates1Click();
    bool FindDuplicateGroupsShowingProgress(std::vector<DuplicateGroup> &groups);

    // The messenger import (Uni_Main_Import.cpp).
    void exportmsncontact1Click();
    void ImportMessengerContacts();

    // vCard import and export (Uni_Main_vCard.cpp).
    void ImportvCardFile1Click();
    void ImportvCardContacts(const QString &path, ImportSummary &summary);
    void ShowFirstImported(const QString &key);
    void ExporttovCardFile1Click();
    qint64 ExportvCardContacts(const QString &path);

    // The server account and the sync (Uni_Main_Sync.cpp).
    void ServerAccount1Click();
    void Synchronize1Click();
    bool AskServerAccount(bool passwordOnly);
    void SynchronizeNow();

    // The printout (Uni_Main_Print.cpp).
    void PrintAll1Click();
    void PrintSelected1Click();
    void PrintContacts(const SqlStatement &contacts);

    // Web site, e-mail, help and About (Uni_Main_Links.cpp).
    void GotoWebSite1Click();
    void SendEMail1Click();
    void btnEMail2Click();
    void SendEmail21Click();
    void Content1Click();
    void About1Click();

    QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, void (Tfrm_Main::*handler)(),
                         int image = -1);
    QToolButton *addToolButton(const QString &name, const QString &caption, int image,
                               void (Tfrm_Main::*handler)());

    SqlStatement SqlText;
    bool m_terminated = false;
    bool m_restyling = false; // the window is shown again only because its style changed

    QFrame *CoolBar1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QLineEdit *edtSearch = nullptr;
    TCodeListBox *lstContact = nullptr;
    std::unique_ptr<ContactList> m_contacts; // what lstContact shows of the table
    QString m_databasePath;
    std::unique_ptr<ContactFinder> m_finder; // made when Find is first chosen, then kept in step
    StatusBar *sbMain = nullptr;
    QAction *SortbyName1 = nullptr;
    QAction *StayonTop1 = nullptr;
};
