// The commands that change the table through the editor or delete a contact. Each one that
// changed the table has the list follow it and shows the contact concerned.
#include "ui/main/Uni_Main.h"

#include "desktop/MessageBoxes.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/ScopedForm.h"
#include "ui/ShowModal.h"
#include "ui/editor/Uni_ContactInfo.h"
#include "ui/main/CodeListBox.h"
#include "ui/main/ContactList.h"
#include "ui/main/FinderFollow.h"

#include <QLineEdit>

// The row number is taken from the list model before the finder follows, since the finder is
// handed that updated model.
void Tfrm_Main::ReselectAfterEditor(FinderFollow &finder, const QString &key)
{
    const int place = m_contacts->RowStored(key);
    finder.RowStored(*m_contacts, key);
    ShowContactCount();
    SelectAndShow(place);
}

void Tfrm_Main::AddContact1Click()
{
    const ScopedForm<Tfrm_ContactInfo> editor(frm_ContactInfo);
    editor->SetTag(Tfrm_ContactInfo::AddMode);
    editor->SetStayOnTop(StayOnTop());
    // The finder follower is made before the editor runs; m_finder is null until Find has been
    // chosen once.
    FinderFollow finder(m_finder.get(), DM_Main->connectionName());
    // Only a confirmed editor changes the list, using whatever key the editor holds when it
    // closes.
    if (ShowModal(editor.get()) == mrOk)
        ReselectAfterEditor(finder, editor->ContactKey);
}

void Tfrm_Main::DEditContact1Click()
{
    if (!HasSelection(QStringLiteral("Please select a contact to edit.")))
        return;
    const ScopedForm<Tfrm_ContactInfo> editor(frm_ContactInfo);
    // The displayed contact, not the list selection, is what gets edited, and its key and name are
    // set before LoadContact.
    editor->ContactKey = DisplayedContactKey();
    editor->ContactName = edtName->text();
    editor->SetTag(Tfrm_ContactInfo::EditMode);
    editor->SetStayOnTop(StayOnTop());
    editor->LoadContact();
    FinderFollow finder(m_finder.get(), DM_Main->connectionName());
    if (ShowModal(editor.get()) == mrOk)
        ReselectAfterEditor(finder, editor->ContactKey);
}

void Tfrm_Main::DeleteContact1Click()
{
    // An empty list or no selection ends the command silently, without the question.
    if (lstContact->count() == 0 || lstContact->GetSelectedCodes().isEmpty())
        return;
    if (AskQuestion(QStringLiteral("Are you sure you want to delete ") + edtName->text() + QStringLiteral("?")) == IDNO)
        return;
    const QString key = lstContact->GetSelectedCodes();
    FinderFollow finder(m_finder.get(), DM_Main->connectionName());
    SqlText = BindTexts(Statements::DeleteByKey, {key});
    ExecQuery(DM_Main->qry_Pub, SqlText);
    // The row is removed by its place in the list and the finder by its key, both after the table
    // row is gone.
    m_contacts->RowDeleted(lstContact->ItemIndex());
    finder.RowDeleted(*m_contacts, key);
    ShowContactCount();
    // The first row is shown afterwards, not the deleted one's neighbour.
    SelectAndShow(0);
}
