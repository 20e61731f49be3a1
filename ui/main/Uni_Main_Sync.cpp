// The main window's sync commands: the server account, and one two-way sync with it.
#include "ui/main/Uni_Main.h"

#include "carddav/DavError.h"
#include "carddav/DavSession.h"
#include "desktop/Errors.h"
#include "desktop/MessageBoxes.h"
#include "store/Uni_DM.h"
#include "sync/PasswordStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncState.h"
#include "ui/ScopedForm.h"
#include "ui/ShowModal.h"
#include "ui/main/CodeListBox.h"
#include "ui/sync/SyncProgress.h"
#include "ui/sync/Uni_ServerAccount.h"
#include "vcard/ImportSummary.h"

#include <QScopedValueRollback>

namespace {

// A sync waits for the server in event loops of its own, and its box is modal only once it
// shows: until then F5 or the account dialog could start a second sync over the first, or
// replace the account under it.
bool syncUnderWay = false;

QString passwordName(const SyncAccount &account)
{
    return PasswordStore::AccountName(account.user, account.server.toString());
}

bool deleteHere(int synced)
{
    return AskQuestion(QStringLiteral("The address book on the server lists no contacts now, but %1 here came from it. "
                                      "Delete them here too?")
                           .arg(Counted(synced, "contact", "contacts")))
        == IDYES;
}

bool deleteOnServer(int gone)
{
    return AskQuestion(QStringLiteral("%1 that came from the address book on the server %2 no longer here. "
                                      "Delete %3 on the server too?")
                           .arg(Counted(gone, "contact", "contacts"), gone == 1 ? "is" : "are",
                                gone == 1 ? "its card" : "their cards"))
        == IDYES;
}

} // namespace

void Tfrm_Main::ServerAccount1Click()
{
    if (!syncUnderWay)
        AskServerAccount(false);
}

// The account dialog; with passwordOnly it shows the stored account for the password to
// be typed. True when an account was stored.
bool Tfrm_Main::AskServerAccount(bool passwordOnly)
{
    const ScopedForm<Tfrm_ServerAccount> dialog(frm_ServerAccount);
    if (passwordOnly)
        dialog->LoadAccount();
    return ShowModal(dialog.get()) == mrOk;
}

// Without an account, or without a password for it, the account dialog comes first. A
// password the server refuses is forgotten and asked for again.
void Tfrm_Main::Synchronize1Click()
{
    if (syncUnderWay)
        return;
    SyncAccount account = SyncState(DM_Main->connectionName()).Account();
    const bool needsPassword = account.IsSet() && !account.user.isEmpty()
        && PasswordStore::Find(passwordName(account)).isEmpty();
    if ((!account.IsSet() || needsPassword) && !AskServerAccount(account.IsSet()))
        return;
    for (;;) {
        try {
            SynchronizeNow();
            return;
        } catch (const DavError &error) {
            account = SyncState(DM_Main->connectionName()).Account();
            if (error.kind() != DavErrorKind::Unauthorized)
                throw PelmoraError(error.kind() == DavErrorKind::Cancelled
                                       ? QStringLiteral("The synchronization was cancelled; what was done so far is kept.")
                                       : error.message());
            PasswordStore::Forget(passwordName(account));
            ShowError(error.message());
            if (!AskServerAccount(true))
                return;
        }
    }
}

// One sync with the progress box; the list is reloaded however it ends, and the contact
// shown stays shown while it exists.
void Tfrm_Main::SynchronizeNow()
{
    const QScopedValueRollback<bool> underWay(syncUnderWay, true);
    const SyncAccount account = SyncState(DM_Main->connectionName()).Account();
    DavSession session({account.user, PasswordStore::Find(passwordName(account))});
    Tfrm_SyncProgress progress(session, this);
    SyncHooks hooks{[&progress](const QString &text) { progress.SetText(text); }, deleteHere, deleteOnServer};
    const QString shown = DisplayedContactKey();
    const auto reload = [&] {
        progress.Finish();
        RefreshContactList();
        SelectAndShow(shown.isEmpty() ? -1 : lstContact->IndexOfCode(shown));
    };
    SyncSummary summary;
    try {
        summary = SyncEngine(DM_Main->connectionName(), session, hooks).Run();
    } catch (...) {
        reload();
        throw;
    }
    reload();
    ShowInfo(summary.Text());
}
