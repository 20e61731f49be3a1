/*
 * Edits a CardDAV sync account: the server, the user name, an optional remembered password and the
 * address book to sync. OK runs connectAndStore with a DavSession that lives only for that click.
 * It either stores a single book on the typed host at once, or fills the hidden book list so the
 * person can choose and press OK again. m_books and the list rows stay paired by index, and any
 * edit of the fields clears both. m_connecting points at the live session only during btnOKClick,
 * so Cancel and the close box can stop a waiting request; a DavError from any step becomes the one
 * sentence in lblMessage.
 */
#include "ui/sync/Uni_ServerAccount.h"

#include "carddav/DavError.h"
#include "carddav/DavHref.h"
#include "carddav/DavSession.h"
#include "controls/Controls.h"
#include "desktop/ErrorReport.h"
#include "desktop/Look.h"
#include "desktop/MessageBoxes.h"
#include "skin/FormSkin.h"
#include "store/Uni_DM.h"
#include "sync/PasswordStore.h"
#include "sync/SyncState.h"
#include "ui/ContactForm.h"
#include "ui/FormBuilder.h"
#include "ui/ShowModal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <algorithm>

using namespace FormBuilder;

Tfrm_ServerAccount *frm_ServerAccount = nullptr;

namespace {
constexpr int ClientWidth = 330;
constexpr int ClientHeight = 250;
// The display name of the book that is created when discovery finds none.
const QString NewBookName = QStringLiteral("Pelmora");

// The caption goes at x 8, four pixels below the field's top, and is the field's buddy, so its
// mnemonic focuses the field.
QLineEdit *addField(QWidget *form, const char *name, const QString &caption, int top)
{
    auto *field = new QLineEdit(form);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(80, top, 240, 21);
    AddLabel(form, caption, QPoint(8, top + 4))->setBuddy(field);
    return field;
}

// Only what the version field names is taken; a server that says it takes 4.0 alone gets 4.0.
QString versionFor(const AddressBookInfo &book)
{
    // For example, versions {"4.0"} give 4.0, {"3.0", "4.0"} give 3.0, and an empty list gives 3.0
    // because nothing is named.
    const bool onlyFour = !book.vcardVersions.isEmpty() && !book.vcardVersions.contains(QStringLiteral("3.0"))
        && book.vcardVersions.contains(QStringLiteral("4.0"));
    return onlyFour ? QStringLiteral("4.0") : QStringLiteral("3.0");
}
} // namespace

Tfrm_ServerAccount::Tfrm_ServerAccount(QWidget *parent)
    : QDialog(parent, Qt::Dialog | FixedBorderHints)
{
    setObjectName(QStringLiteral("frm_ServerAccount"));
    setWindowTitle(QStringLiteral("Server Account"));
    setFixedSize(ClientWidth, ClientHeight);
    createFields();
    createBooks();
    btnOK = new TBitBtn(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(164, 218, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new TBitBtn(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(246, 218, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, &Tfrm_ServerAccount::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, &Tfrm_ServerAccount::btnCancelClick));
    AddFormSkin(this);
    edtServer->setFocus();
    CentreOnDesktop(this);
}

void Tfrm_ServerAccount::createFields()
{
    edtServer = addField(this, "edtServer", QStringLiteral("Server:"), 10);
    edtServer->setPlaceholderText(QStringLiteral("dav.example.org"));
    edtUser = addField(this, "edtUser", QStringLiteral("User name:"), 37);
    edtPassword = addField(this, "edtPassword", QStringLiteral("Password:"), 64);
    edtPassword->setEchoMode(QLineEdit::Password);
    // Every edit clears the offered books, including LoadAccount's setText calls, so the next OK
    // discovers again rather than storing a book found for other credentials.
    for (QLineEdit *field : {edtServer, edtUser, edtPassword})
        connect(field, &QLineEdit::textChanged, this, Guarded(this, &Tfrm_ServerAccount::forgetBooks));
    chkRemember = new QCheckBox(QStringLiteral("Remember password"), this);
    chkRemember->setObjectName(QStringLiteral("chkRemember"));
    chkRemember->setGeometry(80, 91, 240, 18);
}

// The address books to choose from, shown only when the server offers several.
void Tfrm_ServerAccount::createBooks()
{
    lblBooks = AddLabel(this, QStringLiteral("Address books on the server:"), QPoint(80, 113));
    lblBooks->setObjectName(QStringLiteral("lblBooks"));
    lstBooks = new QListWidget(this);
    lstBooks->setObjectName(QStringLiteral("lstBooks"));
    lstBooks->setAccessibleName(QStringLiteral("Address books on the server"));
    lstBooks->setGeometry(80, 129, 240, 48);
    lblBooks->setBuddy(lstBooks);
    lblBooks->hide();
    lstBooks->hide();
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setGeometry(8, 180, 314, 34);
}

// The books offered were found with the account as it was typed then: another account
// is tried anew before anything is stored.
void Tfrm_ServerAccount::forgetBooks()
{
    // Both are cleared together because connectAndStore looks up the chosen row by its index in
    // m_books.
    m_books.clear();
    lstBooks->clear();
    lblBooks->hide();
    lstBooks->hide();
}

void Tfrm_ServerAccount::LoadAccount()
{
    const SyncAccount account = SyncState(DM_Main->connectionName()).Account();
    if (!account.IsSet())
        return;
    edtServer->setText(account.server.toString());
    edtUser->setText(account.user);
    // Only the server and user are filled in, so focus goes to the password, which must be typed
    // again.
    edtPassword->setFocus();
}

void Tfrm_ServerAccount::btnOKClick()
{
    // Whichever way this function ends, m_connecting returns to null, so the pointer to
    // connectAndStore's local session does not outlive the attempt.
    const QScopedValueRollback<DavSession *> keep(m_connecting);
    btnOK->setEnabled(false);
    say(QStringLiteral("Connecting..."));
    try {
        connectAndStore();
    } catch (const DavError &error) {
        // The error is shown as it is and OK is enabled again, so the person can correct the
        // fields and retry.
        say(error.message());
    }
    btnOK->setEnabled(true);
}

// Cancel while OK waits for the server stops the waiting; otherwise it closes the dialog.
void Tfrm_ServerAccount::btnCancelClick()
{
    // m_connecting is non-null only while btnOKClick runs.
    if (m_connecting)
        m_connecting->Cancel();
    else
        reject();
}

void Tfrm_ServerAccount::connectAndStore()
{
    const QUrl server = ServerUrl(edtServer->text().trimmed());
    DavSession session({edtUser->text(), edtPassword->text()});
    m_connecting = &session;
    // A current item in the visible list can only come from a previous OK with the same fields,
    // since any edit hides the list; it is stored without discovering again.
    const QListWidgetItem *chosen = lstBooks->isVisible() ? lstBooks->currentItem() : nullptr;
    if (chosen) {
        store(server, m_books.at(lstBooks->row(chosen)));
        return;
    }
    m_books = discover(session, server);
    const bool elsewhere = std::any_of(m_books.cbegin(), m_books.cend(),
                                       [&](const AddressBookInfo &book) { return book.url.host() != server.host(); });
    // For example, one book on the typed host is stored at once. One book on another host, or two
    // books anywhere, go to offerBooks and wait for another OK.
    if (m_books.size() == 1 && !elsewhere) {
        store(server, m_books.first());
        return;
    }
    offerBooks(server);
}

// The books to choose from. The server may have sent discovery on to another host: a book
// there shows its address (the list scrolls, its tip shows it whole), and is stored only
// once the person has seen it and pressed OK.
void Tfrm_ServerAccount::offerBooks(const QUrl &server)
{
    lstBooks->clear();
    for (const AddressBookInfo &book : m_books) {
        const QString address = ShownUrl(book.url);
        const bool here = book.url.host() == server.host();
        auto *item = new QListWidgetItem(here ? book.displayName : QStringLiteral("%1 (%2)").arg(book.displayName, address), lstBooks);
        item->setToolTip(address);
    }
    lblBooks->show();
    lstBooks->show();
    lstBooks->setFocus();
    // With several books, no row is made current, so pressing OK without choosing discovers again.
    if (m_books.size() > 1) {
        say(QStringLiteral("The server offers several address books: choose one and press OK."));
        return;
    }
    // A single book reaches this point only when it is on another host; it is preselected so that
    // the next OK stores it.
    lstBooks->setCurrentRow(0);
    say(QStringLiteral("The address book is on another server, %1: press OK to use it.").arg(m_books.first().url.host()));
}

// The books of the account; a new one named Pelmora where it has none.
QList<AddressBookInfo> Tfrm_ServerAccount::discover(DavSession &session, const QUrl &server)
{
    const DiscoveryResult found = DiscoverAddressBooks(session, server);
    if (!found.books.isEmpty())
        return found.books;
    // discover therefore never returns an empty list, which offerBooks relies on when it calls
    // first().
    return {CreateAddressBook(session, found.home, NewBookName)};
}

// The account replaces the one before; that one's password is forgotten with it.
void Tfrm_ServerAccount::store(const QUrl &server, const AddressBookInfo &book)
{
    SyncState state(DM_Main->connectionName());
    const SyncAccount former = state.Account();
    // The keyring entry is named from the user and the server, so the same user on the same server
    // keeps the same name.
    const QString password = PasswordStore::AccountName(edtUser->text(), server.toString());
    state.SetAccount({server, edtUser->text(), book.url, QString(), versionFor(book), book.syncCollection});
    const QString formerPassword = PasswordStore::AccountName(former.user, former.server.toString());
    // The former password is forgotten only when its name differs; storing the same account again
    // leaves it for keepPassword to overwrite.
    if (former.IsSet() && formerPassword != password)
        PasswordStore::Forget(formerPassword);
    keepPassword(password);
    done(mrOk);
}

// The password is kept for the run whatever the keyring does; the person hears when it
// will not be there after a restart.
void Tfrm_ServerAccount::keepPassword(const QString &account)
{
    if (!chkRemember->isChecked()) {
        // Even when the box is unchecked, the password is still kept for this run, so the sync can
        // use it until the program ends.
        PasswordStore::Keep(account, edtPassword->text(), false);
        return;
    }
    // Set before Keep so that the sentence is on screen while Keep runs.
    say(QStringLiteral("Storing the password in the desktop's keyring..."));
    switch (PasswordStore::Keep(account, edtPassword->text(), true)) {
    case PasswordStore::Kept::InSecretStore:
        break;
    case PasswordStore::Kept::ForThisRun:
        ShowInfo(QStringLiteral("The password could not be stored in the desktop's keyring; it is kept until Pelmora ends."));
        break;
    case PasswordStore::Kept::SecretStoreLate:
        ShowInfo(QStringLiteral("The desktop's keyring has not answered yet (it may be asking for its own password); "
                                "the password is kept until Pelmora ends, and stored in the keyring once it answers."));
        break;
    }
}

void Tfrm_ServerAccount::say(const QString &sentence)
{
    lblMessage->setText(sentence);
}

void Tfrm_ServerAccount::reject()
{
    // Unlike the Cancel button, which only cancels while a request waits, the close box cancels
    // any waiting request and also closes the dialog.
    if (m_connecting)
        m_connecting->Cancel();
    done(mrCancel);
}
