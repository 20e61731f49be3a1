// Finding a contact by whatever part of it the person has in hand.
#include "ui/main/Uni_Main.h"

#include "store/ContactFinder.h"
#include "ui/ScopedForm.h"
#include "ui/ShowModal.h"
#include "ui/find/Uni_FindContact.h"
#include "ui/main/CodeListBox.h"

#include <QAction>

// The contacts are read for finding when Find is first chosen, not at start, and then kept
// in step with the file for the later ones.
void Tfrm_Main::Find1Click()
{
    if (!m_finder)
        m_finder = std::make_unique<ContactFinder>(m_databasePath);
    const ScopedForm<Tfrm_FindContact> dialog(frm_FindContact, *m_finder, SortbyName1->isChecked());
    dialog->SetStayOnTop(StayOnTop());
    if (ShowModal(dialog.get()) == mrOk)
        ShowFoundContact(dialog->ContactKey);
}

// As a click in the list would show it. A contact that another program added since the list
// was read is in the list once it is read again.
void Tfrm_Main::ShowFoundContact(const QString &key)
{
    int index = lstContact->IndexOfCode(key, Qt::CaseSensitive);
    if (index < 0) {
        RefreshContactList();
        index = lstContact->IndexOfCode(key, Qt::CaseSensitive);
    }
    SelectAndShow(index);
}
