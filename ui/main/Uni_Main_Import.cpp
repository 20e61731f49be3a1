// The main window's import of the signed-in messenger user's contact list.
#include "ui/main/Uni_Main.h"

#include "messenger/MessengerAPI_TLB.h"
#include "store/BulkTransaction.h"
#include "store/Statements.h"
#include "store/Uni_DM.h"
#include "store/Uni_Function.h"
#include "ui/main/CodeListBox.h"

namespace {

// The states in which the messenger has no signed-in user, in the order they are tested.
constexpr MISTATUS NotSignedIn[] = {
    MISTATUS_OFFLINE,
    MISTATUS_LOCAL_FINDING_SERVER,
    MISTATUS_LOCAL_CONNECTING_TO_SERVER,
    MISTATUS_LOCAL_SYNCHRONIZING_WITH_SERVER,
    MISTATUS_LOCAL_DISCONNECTING_FROM_SERVER,
};

// The insert of one messenger contact under a new key. The mobile number goes in as the
// second home number, the sign-in name as the first e-mail address.
SqlStatement ImportedRow(IMessengerContact &contact)
{
    const QString key = NewContactKey();
    const QString name = contact.get_FriendlyName();
    const QString signinName = contact.get_SigninName();
    const QString home = contact.get_PhoneNumber(MPHONE_TYPE_HOME);
    const QString mobile = contact.get_PhoneNumber(MPHONE_TYPE_MOBILE);
    const QString work = contact.get_PhoneNumber(MPHONE_TYPE_WORK);
    return BindTexts(Statements::InsertImported, {key, name, signinName, home, mobile, work});
}

} // namespace

void Tfrm_Main::exportmsncontact1Click()
{
    // The status is read afresh, from a new messenger object, for each state refused: a
    // messenger still signing in is caught in whichever state it has reached.
    for (const MISTATUS refused : NotSignedIn) {
        if (CoMessenger::Create()->get_MyStatus() == refused) {
            ShowInfo(QStringLiteral("Please logged on to MSN Messenger."));
            return;
        }
    }
    ImportMessengerContacts();
    RefreshContactList();
    lstContact->SetItemIndex(0);
    lstContactClick();
}

// One new row per messenger contact, in a bulk transaction: a failure part-way keeps the
// rows stored before it. Nothing already in the table is looked at.
void Tfrm_Main::ImportMessengerContacts()
{
    const std::unique_ptr<IMessenger> messenger = CoMessenger::Create();
    const std::unique_ptr<IMessengerContacts> contacts = messenger->get_MyContacts();
    const qint32 count = contacts->get_Count();
    BulkTransaction transaction(DM_Main->connectionName());
    transaction.CommitAfter([&] {
        for (qint32 i = 0; i < count; ++i) {
            SqlText = ImportedRow(*contacts->Item(i));
            ExecQuery(DM_Main->qry_Pub, SqlText);
            transaction.CommitIfDue();
        }
    });
}
